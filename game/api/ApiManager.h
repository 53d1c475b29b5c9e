#pragma once
// The backend client: builds every request the game sends to the REST backend
// and handles the answers that concern the session and the scores. It keeps
// no state of its own: the uid and the tokens are read from the session store
// (LoginManager) at the moment a request is built; all it knows besides is
// whether a refresh is on its way (one at a time: RefreshSession).
//
// Routines run on an object of the caller's (StartRoutine, or co_await inside
// a routine of its own) and end once the answer has been handled; when that
// object goes first, the answer is not handled. Prepared requests are sent and
// waited for by their callers (login and registration screens ...).
//
//   starter->StartRoutine(ApiManager::GetInstance().GetScores(ApiManager::START_UP_TIME_LIMIT));
//
// Time limits: the backend's requests have none of their own, so a request
// that the start-up waits for is given one (timeLimit, in seconds of real frame
// time, so that a paused game does not hold it): when it passes, the request is
// aborted and handled as failed with the error "no answer within N s". 0 means
// no limit. A score post (in the background) has a limit of its own, so that a
// silent server never keeps one waiting for ever.
//
// The scores requests need the stored uid: with none yet (the first start, before
// the guest user exists) they are not sent; "API Error: no user yet ..." is logged
// and the routine ends as a failed request would.
//
// What an answer lacks never stalls a caller: a guest-user answer without a
// "JWT" header or a "uid" stores nothing; a refresh answer without one of its
// two values keeps the stored one; the access token is replaced only by a
// present, non-empty "JWT" header. Tokens and answer bodies never reach the log.
//
// One shared instance (GetInstance()); while it exists it is the score upload
// of the score keeper (StarSystemManager::scoreSender).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"
#include "game/api/ApiBody.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

class ApiManager : public sw::Component {
 public:
  // The limit on each request the start-up waits for (configuration, scores,
  // guest user, refresh, session), in seconds.
  static constexpr double START_UP_TIME_LIMIT = ConnectionUtils::START_UP_TIME_LIMIT;
  // The limit on each score post, in seconds.
  static constexpr double SCORE_POST_TIME_LIMIT = START_UP_TIME_LIMIT;
  // The limit on the requests of the grown-ups' screens (login, registration, the
  // guest user made before it, the new account's scores after a login), in seconds:
  // a server that hangs gives the screen its error back instead of a spinner for ever.
  static constexpr double ACCOUNT_TIME_LIMIT = 15.0;
  // How long a session refresh that outlived its caller's limit is still waited for.
  static constexpr double LATE_REFRESH_TIME_LIMIT = 60.0;

  const char* kind() const override { return "ApiManager"; }

  // The shared instance: the first one created; one is made on a scene object
  // "ApiManager" that survives scene changes when none exists.
  static ApiManager& GetInstance();
  static ApiManager* Existing();

  // "Content-Type: application/json".
  static sw::HttpHeaders PlainHeaders();
  // The same and "Authorization: Bearer " + the stored access token, whatever it holds.
  static sw::HttpHeaders AuthenticatedHeaders();
  static std::string GenerateBody(std::string_view type, const JsonAttributes& attributes) {
    return sprig::GenerateBody(type, attributes);
  }

  // POST {} to the guest-user path; stores the answer's uid and token (not logged in).
  sw::Routine CreateGuestUser(double timeLimit = 0);
  // POST {"refreshToken": stored refresh token}; stores the new access and refresh tokens.
  // While a refresh is on its way, a second call sends nothing and ends with it (or at its
  // own time limit): the token works once. At the time limit the call ends but the request
  // goes on, and its answer is stored when it comes (within LATE_REFRESH_TIME_LIMIT).
  sw::Routine RefreshSession(double timeLimit = 0);
  // Runs before a scores answer is merged, once it has proved a scores document: an
  // account change waiting for the new account's scores forgets the player before
  // there (AccountProgress::BeforeScoresMerge, installed by the program's wiring).
  static inline std::function<void()> beforeScoresMerge;

  // GET the stored uid's scores and merge them (StarSystemManager::SetScoresWithJson).
  sw::Routine GetScores(double timeLimit = 0);
  // POST one score: "gameId" a JSON string for a text id, a number for a numbered one.
  sw::Routine PostScore(PuzzleId puzzleId, int32_t score);
  // Posts each score in turn, then ProgressionUtils::ScoresToSend minus their number
  // placeholder scores ("gameId" 0, "value" 0), one after the other.
  sw::Routine PostLegacyScores(std::vector<std::pair<PuzzleId, int32_t>> scores);

  static sw::HttpRequestOptions PrepareGetSessionRequest();
  static sw::HttpRequestOptions PrepareLoginRequest(std::string_view email, std::string_view password);
  static sw::HttpRequestOptions PrepareRegisterRequest(std::string_view email, std::string_view password,
                                                       std::string_view passwordConfirmation,
                                                       std::string_view name, std::string_view surname,
                                                       bool marketingConsent);
  static sw::HttpRequestOptions PrepareSendResetLinkRequest(std::string_view email);
  // POST {"data":{"type":"email","attributes":{"email":...,"source":...}}} to the e-mail
  // capture path, with the stored access token (the backend keeps the address with the
  // account when the token is good); the backend answers 201 once it has the address.
  static sw::HttpRequestOptions PrepareEmailCaptureRequest(std::string_view email, std::string_view source);

  // Waits for `request` (held by the caller meanwhile) to end, or aborts it once `timeLimit` seconds of real
  // frame time have passed (0: waits as long as it takes); `timedOut` tells which.
  static sw::Routine AwaitAnswer(const std::shared_ptr<sw::HttpRequest>& request, double timeLimit,
                                 bool& timedOut);
  // Sends the request that `make` builds with the current access token. A logged-in player's token
  // that has run out (401) is renewed once with the refresh token and the request sent again, so a
  // game left open past the token's life still reads and posts its scores; guests have no refresh
  // token. The whole exchange keeps to timeLimit (0: no limit).
  sw::Routine SendAuthenticated(std::function<sw::HttpRequestOptions()> make, double timeLimit,
                                std::shared_ptr<sw::HttpRequest>& request, bool& timedOut);
  // The failure's text: the request's error, or "no answer within N s".
  static std::string ErrorText(const sw::HttpRequest& request, bool timedOut, double timeLimit);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static sw::Routine TakeLateRefreshAnswer(std::shared_ptr<sw::HttpRequest> request,
                                           std::shared_ptr<void> underWay);
  static void StoreRefreshAnswer(const sw::HttpRequest& request, bool timedOut);
};

}  // namespace sprig
