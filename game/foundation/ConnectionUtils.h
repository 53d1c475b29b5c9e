#pragma once
// Runs network actions only when the internet actually answers: a real GET of
// the configured check address (AppConfig::ConnectionCheckUrl(), by default a
// small document of the content server; web addresses only) with a limit of 6
// seconds of frame time. Every call checks again; several checks may run at
// once, each with its own request and timer. A check that reaches its limit
// cancels its transfer. With the automated-test switch on, every check passes
// at once without a request.
//
// A caller that may go before the answer comes (a screen, a scene object)
// passes itself as the owner: the check then runs among the owner's routines,
// and the owner's destruction stops it, cancels its request and drops both
// callbacks, so a late answer never reaches a destroyed caller.
//
//   ConnectionUtils::PerformWithConnection(*this, [this] { StartDownload(); }, [] {});
//   ConnectionUtils::PerformWithConnection([] { OpenStore(); });   // offline: the "noInternet" alert

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sprig {

class ConnectionUtils : public sw::Component {
 public:
  // Seconds of frame time a check may take.
  static constexpr int TIME_OUT = 6;
  // Seconds of frame time each request sent at start-up may take once the
  // connection is known (configuration, scores, guest user, session, word list).
  static constexpr double START_UP_TIME_LIMIT = 4.0;

  const char* kind() const override { return "ConnectionUtils"; }

  // The shared instance; on first use it makes a scene object "ConnectionUtils"
  // that survives scene changes and puts the component on it.
  static ConnectionUtils& GetInstance();

  // Requests the check address and calls `action(connected)` once: connected when
  // the request ends without error; not connected when it fails, or when it is still
  // running after more than TIME_OUT seconds of frame time (the request is then
  // aborted). Run it with StartRoutine on a component of yours, or co_await it: a
  // routine stopped before the answer (its owner destroyed) aborts the request and
  // never calls `action`.
  static sw::Routine CheckInternetConnection(std::function<void(bool connected)> action);

  // Runs `callback` when connected, otherwise shows the "noInternet" alert.
  static void PerformWithConnection(std::function<void()> callback);
  // How that alert is shown: the alert dialog installs it as its template is
  // registered (RegisterMenuFurnitureScenes); until then the miss is logged.
  static inline std::function<void()> showNoInternet;
  // Runs `callback` when connected, `failCallback` otherwise; shows nothing itself.
  static void PerformWithConnection(std::function<void()> callback, std::function<void()> failCallback);
  // The same two forms, run by `owner`: nothing is called once it is destroyed.
  static void PerformWithConnection(sw::Component& owner, std::function<void()> callback);
  static void PerformWithConnection(sw::Component& owner, std::function<void()> callback,
                                    std::function<void()> failCallback);

 protected:
  void OnDestroy() override;
};

}  // namespace sprig
