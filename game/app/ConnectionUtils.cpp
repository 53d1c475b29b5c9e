/*
 * Runs one of two callbacks depending on whether a web request to the configured check address
 * succeeds. PerformWithConnection starts CheckInternetConnection as a routine on the shared
 * component, and the routine polls the request frame by frame and hands back one bool. With
 * AT_ENABLED the request is skipped and the callback runs before PerformWithConnection returns, so
 * callers have to cope with both an immediate and a later call.
 */
#include "game/app/ConnectionUtils.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "game/app/AppConfig.h"
#include "game/app/CustomGlobals.h"
#include "game/menu/AlertDialog.h"

namespace sprig {
namespace {

sw::Ref<ConnectionUtils>& SharedInstance() {
  static sw::Ref<ConnectionUtils> instance;
  return instance;
}

constexpr const char* kAtLine = "[AT] Performing callback like there was internet";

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
  if (SharedInstance().get() == this) SharedInstance().reset();
}

// The action is taken by value so that it lives in the routine's own frame; a reference to the
// caller's temporary would be dead after the first wait.
sw::Routine ConnectionUtils::CheckInternetConnection(std::function<void(bool connected)> action) {
  double elapsed = 0;
  std::shared_ptr<sw::HttpRequest> request =
      sw::HttpClient::Shared().Send({.url = AppConfig::Get().ConnectionCheckUrl(), .webOnly = true});
  bool connected = false;
  co_await sw::EndOfFrame{};
  for (;;) {
    // Completion is tested before the time limit, so an answer that arrives in the frame where the
    // limit passes still counts.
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
  // IsDone() is asked again because connected is false both after a timeout and after a finished
  // request that failed, and only the latter has an error to log.
  if (!connected && !request->IsDone()) {
    sw::Log::Info("Connection check: no answer within {} s", TIME_OUT);
  } else if (!connected) {
    sw::Log::Info("Connection check failed: {}", request->Error());
  }
  if (action) action(connected);
}

void ConnectionUtils::PerformWithConnection(std::function<void()> callback) {
  PerformWithConnection(std::move(callback), [] { AlertDialog::CreateLocalizedDialog("noInternet"); });
}

void ConnectionUtils::PerformWithConnection(std::function<void()> callback,
                                            std::function<void()> failCallback) {
  if (CustomGlobals::Configuration::AT_ENABLED) {
    sw::Log::Info("{}", kAtLine);
    if (callback) callback();
    return;
  }
  ConnectionUtils& checker = GetInstance();
  // Both callbacks are moved into the lambda, which keeps them alive until the answer comes.
  // Either may be empty and is then skipped.
  checker.StartRoutine(checker.CheckInternetConnection(
      [callback = std::move(callback), failCallback = std::move(failCallback)](bool connected) {
        if (connected) {
          if (callback) callback();
        } else if (failCallback) {
          failCallback();
        }
      }));
}

}  // namespace sprig
