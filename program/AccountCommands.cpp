/*
 * Adds the script command that logs in: it sends the login request, waits for the answer while the
 * driver keeps running, checks it and stores the session through LoginManager. Each failure
 * returns before the first value is stored.
 */
#include "program/AccountCommands.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/driver/Driver.h"
#include "engine/net/HttpClient.h"
#include "game/api/ApiAnswers.h"
#include "game/api/ApiManager.h"
#include "game/api/LoginManager.h"
#include "game/foundation/CustomPlayerPrefs.h"

namespace sw {

void RegisterAccountDriverCommands() {
  Driver::RegisterCommand(
      "api-login", {ArgSpec{"EMAIL"}, ArgSpec{"PASSWORD"}},
      "log in with the API client's login request and keep the session, as the login screen does",
      [](Driver& d, const ScriptCommand& c) -> Status {
        auto request =
            HttpClient::Shared().Send(sprig::ApiManager::PrepareLoginRequest(c.Text(0), c.Text(1)));
        if (Status s = d.WaitUntil([&] { return request->IsDone(); }, 30, "the login answer"); !s) {
          // A request given up on is aborted, so it does not stay pending behind the script's next
          // commands.
          request->Abort();
          return s;
        }
        // The failure names the status, never the address or the password.
        if (!request->Succeeded()) return MakeError("the login was refused (" + request->Error() + ")");
        const sprig::SessionAnswer answer = sprig::ReadSessionAnswer(*request);
        // All three are checked before any is stored, so an incomplete answer cannot leave half a
        // session.
        if (!answer.uid || !answer.accessToken || !answer.refreshToken)
          return MakeError("the login answer lacks the uid or a token");
        sprig::LoginManager::Uid(*answer.uid);
        sprig::LoginManager::AccessToken(*answer.accessToken);
        sprig::LoginManager::RefreshToken(*answer.refreshToken);
        // The answer's own address wins; the typed one fills in when it has none.
        sprig::LoginManager::Email(answer.email.value_or(c.Text(0)));
        sprig::LoginManager::IsUserLogged(true);
        sprig::CustomPlayerPrefs::Save();
        Log::Info("session: logged in");
        return Status::Ok();
      });
}

}  // namespace sw
