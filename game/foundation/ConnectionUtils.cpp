/*
 * Runs a callback after asking one address whether the network answers, or a failure callback if
 * it does not. PerformWithConnection folds both callbacks into one function and starts
 * CheckInternetConnection as a routine, which sends the request, polls it once a frame and reports
 * the result. The routine belongs to the shared component, or to the owner passed in, and that
 * decides how long the check can live.
 */
#include "game/foundation/ConnectionUtils.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/CustomGlobals.h"

namespace sprig {
namespace {

sw::Ref<ConnectionUtils>& SharedInstance() {
  static sw::Ref<ConnectionUtils> instance;
  return instance;
}

constexpr const char* kAtLine = "[AT] Performing callback like there was internet";

// Cancels the check's transfer when the routine ends without an answer: its
// time limit passed, or its owner went and the routine was stopped.
struct AbortUnlessDone {
  std::shared_ptr<sw::HttpRequest> request;
  ~AbortUnlessDone() {
    if (request && !request->IsDone()) request->Abort();
  }
};

// The hook is read when the check fails, not when it starts, so an alert installed in between is
// still used.
void ShowNoInternet() {
  if (ConnectionUtils::showNoInternet) {
    ConnectionUtils::showNoInternet();
  } else {
    sw::Log::Error("brask error: no connection, and no alert installed to say so");
  }
}

// In this mode the callback runs inside the caller's own call, before it returns, with no request
// sent; the failure callback is never used.
bool RunsAtOnce(const std::function<void()>& callback) {
  if (!CustomGlobals::Configuration::AT_ENABLED) return false;
  sw::Log::Info("{}", kAtLine);
  if (callback) callback();
  return true;
}

std::function<void(bool)> Outcome(std::function<void()> callback, std::function<void()> failCallback) {
  return [callback = std::move(callback), failCallback = std::move(failCallback)](bool connected) {
    if (connected) {
      if (callback) callback();
    } else if (failCallback) {
      failCallback();
    }
  };
}

}  // namespace

ConnectionUtils& ConnectionUtils::GetInstance() {
  sw::Ref<ConnectionUtils>& shared = SharedInstance();
  if (!shared) {
    sw::Object* holder = sw::Object::Create("ConnectionUtils");
    sw::Object::DontDestroyOnLoad(holder);
    shared = holder->AddComponent<ConnectionUtils>();
  }
  return *shared;
}

void ConnectionUtils::OnDestroy() {
  // Clearing the reference lets GetInstance() build a new one; the comparison keeps a second
  // instance from clearing the shared one.
  if (SharedInstance().get() == this) SharedInstance().reset();
}

sw::Routine ConnectionUtils::CheckInternetConnection(std::function<void(bool connected)> action) {
  double elapsed = 0;
  std::shared_ptr<sw::HttpRequest> request =
      sw::HttpClient::Shared().Send({.url = AppConfig::Get().ConnectionCheckUrl(), .webOnly = true});
  AbortUnlessDone guard{request};
  bool connected = false;
  // Even a request that is done at once gets its answer read only after this wait.
  co_await sw::EndOfFrame{};
  for (;;) {
    // Tested before the time limit, so an answer that arrives in the frame the limit passes still
    // counts.
    if (request->IsDone()) {
      connected = request->Succeeded();
      break;
    }
    if (elapsed > TIME_OUT) {
      connected = false;
      break;
    }
    // Real frame time: a paused game (time scale 0) must not hold the check for ever.
    elapsed += sw::Time::unscaledDeltaTime();
    co_await sw::EndOfFrame{};
  }
  if (!request->IsDone()) {
    // Abandoned: its transfer is cancelled, and an answer that comes later is never read.
    request->Abort();
    sw::Log::Info("Connection check: no answer within {} s", TIME_OUT);
  } else if (!connected) {
    sw::Log::Info("Connection check failed: {}", request->Error());
  }
  // Not reached when the routine is stopped early: then neither callback runs.
  if (action) action(connected);
}

void ConnectionUtils::PerformWithConnection(std::function<void()> callback) {
  PerformWithConnection(std::move(callback), ShowNoInternet);
}

void ConnectionUtils::PerformWithConnection(std::function<void()> callback,
                                            std::function<void()> failCallback) {
  // RunsAtOnce takes the callback by reference, leaving it whole for the move below.
  if (RunsAtOnce(callback)) return;
  ConnectionUtils& checker = GetInstance();
  checker.StartRoutine(CheckInternetConnection(Outcome(std::move(callback), std::move(failCallback))));
}

void ConnectionUtils::PerformWithConnection(sw::Component& owner, std::function<void()> callback) {
  PerformWithConnection(owner, std::move(callback), ShowNoInternet);
}

void ConnectionUtils::PerformWithConnection(sw::Component& owner, std::function<void()> callback,
                                            std::function<void()> failCallback) {
  if (RunsAtOnce(callback)) return;
  // The owner's routine: stopped (and its request aborted) when the owner goes.
  owner.StartRoutine(CheckInternetConnection(Outcome(std::move(callback), std::move(failCallback))));
}

}  // namespace sprig
