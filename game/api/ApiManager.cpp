#include "game/api/ApiManager.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/HttpClient.h"
#include "game/api/ApiAnswers.h"
#include "game/api/ApiConfig.h"
#include "game/api/LoginManager.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

// The one slot for the shared instance, filled in Awake and emptied in OnDestroy; GetInstance and
// Existing only read it.
sw::Ref<ApiManager>& Shared() {
  static sw::Ref<ApiManager> instance;
  return instance;
}

sw::HttpRequestOptions Request(sw::HttpMethod method, std::string url, sw::HttpHeaders headers,
                               std::string_view body = {}) {
  sw::HttpRequestOptions options;
  options.method = method;
  options.url = std::move(url);
  options.headers = std::move(headers);
  // A GET drops any body passed in, so the default empty one is never attached to it.
  if (method != sw::HttpMethod::Get) options.body = sw::BytesOf(body);
  return options;
}

// The scores live under the user's id: before the first start has a guest user there is
// none, and a request to "/users//scores.json" would only be refused, so it is not sent.
bool HasUser(std::string_view what) {
  if (!LoginManager::Uid().empty()) return true;
  sw::Log::Info("API Error: no user yet; the {} is not sent", what);
  return false;
}

// Refreshes under way (0 or 1) and refreshes ended, for the whole process: a routine's frame may
// outlive the manager (it runs on its caller's object), so neither lives in it.
struct RefreshState {
  int underWay = 0;
  uint64_t ended = 0;
};
RefreshState& Refreshes() {
  static RefreshState state;
  return state;
}

// A refresh under way for as long as this lives (held by the refresh, then by the wait for a
// late answer).
struct RefreshUnderWay {
  RefreshUnderWay() { ++Refreshes().underWay; }
  ~RefreshUnderWay() {
    --Refreshes().underWay;
    ++Refreshes().ended;
  }
  RefreshUnderWay(const RefreshUnderWay&) = delete;
  RefreshUnderWay& operator=(const RefreshUnderWay&) = delete;
};

}  // namespace

ApiManager& ApiManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("ApiManager");
    sw::Object::DontDestroyOnLoad(holder);
    // Awake must have run by the time AddComponent returns, because it fills the slot that is
    // dereferenced below.
    holder->AddComponent<ApiManager>();
  }
  return *Shared();
}

// Creates nothing, unlike GetInstance, so the result is null before the first instance and after
// its destruction.
ApiManager* ApiManager::Existing() {
  return Shared().get();
}

void ApiManager::Awake() {
  // A second instance leaves the slot and the sender as they are; the first one stays in charge.
  if (Shared()) return;
  Shared() = sw::Ref<ApiManager>(this);
  // The lambda looks the instance up at each call instead of capturing this, so it holds no
  // pointer to a particular component.
  StarSystemManager::scoreSender = [](PuzzleId id, int32_t score) {
    return GetInstance().PostScore(std::move(id), score);
  };
}

void ApiManager::OnDestroy() {
  // A surplus instance that never took the slot must not unhook the shared one when it goes.
  if (Shared().get() != this) return;
  Shared().reset();
  // Left in place, the sender would make GetInstance create a new manager at the next score.
  StarSystemManager::scoreSender = nullptr;
}

sw::HttpHeaders ApiManager::PlainHeaders() {
  return {{"Content-Type", "application/json"}};
}

// The token is copied into the header now. Options prepared before a refresh keep the old token,
// so build them after any session change they should reflect.
sw::HttpHeaders ApiManager::AuthenticatedHeaders() {
  return {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + LoginManager::AccessToken()}};
}

sw::Routine ApiManager::AwaitAnswer(const std::shared_ptr<sw::HttpRequest>& request, double timeLimit,
                                    bool& timedOut) {
  co_await sw::AwaitWithin(request, timeLimit, timedOut);
}

std::string ApiManager::ErrorText(const sw::HttpRequest& request, bool timedOut, double timeLimit) {
  // The time-out is tested first, so an abort made by AwaitAnswer is reported as a missed limit
  // and not with the request's own error.
  if (timedOut) return fmt::format("no answer within {} s", timeLimit);
  return request.Error();
}

sw::Routine ApiManager::CreateGuestUser(double timeLimit) {
  auto request = sw::HttpClient::Shared().Send(
      Request(sw::HttpMethod::Post, ApiConfig::EndPoints::CreateGuestUser(), PlainHeaders(), "{}"));
  bool timedOut = false;
  co_await AwaitAnswer(request, timeLimit, timedOut);
  if (!request->Succeeded()) {
    sw::Log::Error("brask error: {}", ErrorText(*request, timedOut, timeLimit));
    co_return;
  }
  const SessionAnswer answer = ReadSessionAnswer(*request);
  // Uid and token are stored together or not at all, since score requests need both: the uid in
  // the path, the token in the header. When both are missing, the log names only the header.
  if (!answer.uid || !answer.accessToken) {
    sw::Log::Error("brask error: the guest user answer lacks {}; nothing stored",
                   !answer.accessToken ? "the \"JWT\" header" : "\"uid\"");
    co_return;
  }
  LoginManager::Uid(*answer.uid);
  LoginManager::AccessToken(*answer.accessToken);
  sw::Log::Info("session: guest user created");
}

sw::Routine ApiManager::RefreshSession(double timeLimit) {
  // A refresh token works once: a second refresh sent beside the first (score posts refused
  // together, each renewing its token) takes the place of the first one's successor, and
  // whichever answer came last would be stored. This one waits for that one's end instead.
  if (Refreshes().underWay > 0) {
    const uint64_t ended = Refreshes().ended;
    const double end = sw::Time::unscaledTime() + timeLimit;
    sw::Log::Info("session: a refresh is on its way already; waiting for it");
    co_await sw::WaitUntil{[ended, end, timeLimit] {
      return Refreshes().ended != ended || (timeLimit > 0 && sw::Time::unscaledTime() >= end);
    }};
    co_return;
  }
  std::shared_ptr<void> underWay = std::make_shared<RefreshUnderWay>();
  const std::string body =
      "{" + JsonQuote("refreshToken") + ":" + JsonQuote(LoginManager::RefreshToken()) + "}";
  auto request = sw::HttpClient::Shared().Send(
      Request(sw::HttpMethod::Post, ApiConfig::EndPoints::RefreshToken(), PlainHeaders(), body));
  // The request is not aborted at the time limit: the backend may have used the token already,
  // and then its answer carries the only successor the session has (sent again, the token would
  // end the session). The caller goes on at the limit; the answer is taken when it comes.
  const double end = sw::Time::unscaledTime() + timeLimit;
  // A named awaitable: GCC 12 destroys temporaries of a co_await expression twice.
  sw::WaitUntil answered([request, end, timeLimit] {
    return request->IsDone() || (timeLimit > 0 && sw::Time::unscaledTime() >= end);
  });
  co_await answered;
  if (!request->IsDone()) {
    sw::Log::Error("brask error {}; its answer is still taken if it comes",
                   ErrorText(*request, true, timeLimit));
    // On the manager, which lives for the run (this routine runs on its caller's object).
    GetInstance().StartRoutine(TakeLateRefreshAnswer(request, std::move(underWay)));
    co_return;
  }
  StoreRefreshAnswer(*request, false);
}

// `underWay` is only held: the refresh counts as under way until this ends.
sw::Routine ApiManager::TakeLateRefreshAnswer(std::shared_ptr<sw::HttpRequest> request,
                                              [[maybe_unused]] std::shared_ptr<void> underWay) {
  bool timedOut = false;
  co_await AwaitAnswer(request, LATE_REFRESH_TIME_LIMIT, timedOut);
  StoreRefreshAnswer(*request, timedOut);
}

void ApiManager::StoreRefreshAnswer(const sw::HttpRequest& request, bool timedOut) {
  if (!request.Succeeded()) {
    sw::Log::Error("brask error {}", ErrorText(request, timedOut, LATE_REFRESH_TIME_LIMIT));
    return;
  }
  const SessionAnswer answer = ReadSessionAnswer(request);
  if (answer.accessToken) LoginManager::AccessToken(*answer.accessToken);
  if (answer.refreshToken) LoginManager::RefreshToken(*answer.refreshToken);
  if (!answer.accessToken || !answer.refreshToken) {
    sw::Log::Warning("brask error: the session refresh answer lacks {}; the stored one stays",
                     !answer.accessToken ? "the \"JWT\" header" : "\"refreshToken\"");
  } else {
    sw::Log::Info("session: refreshed");
  }
}

sw::Routine ApiManager::SendAuthenticated(std::function<sw::HttpRequestOptions()> make, double timeLimit,
                                          std::shared_ptr<sw::HttpRequest>& request, bool& timedOut) {
  const double end = sw::Time::unscaledTime() + timeLimit;
  const auto left = [&] { return timeLimit > 0 ? end - sw::Time::unscaledTime() : 0.0; };
  request = sw::HttpClient::Shared().Send(make());
  co_await AwaitAnswer(request, timeLimit, timedOut);
  if (timedOut || request->StatusCode() != 401 || !LoginManager::IsUserLogged() ||
      LoginManager::RefreshToken().empty())
    co_return;
  const std::string refused = LoginManager::AccessToken();
  sw::Log::Info("session: the access token was refused; renewing it once");
  if (timeLimit > 0 && left() <= 0) co_return;
  co_await RefreshSession(left());
  if (LoginManager::AccessToken() == refused || (timeLimit > 0 && left() <= 0)) co_return;
  request = sw::HttpClient::Shared().Send(make());
  co_await AwaitAnswer(request, left(), timedOut);
}

sw::Routine ApiManager::GetScores(double timeLimit) {
  if (!HasUser("scores request")) co_return;
  std::function<sw::HttpRequestOptions()> make = [] {
    return Request(sw::HttpMethod::Get, ApiConfig::EndPoints::Scores(LoginManager::Uid()),
                   AuthenticatedHeaders());
  };
  std::shared_ptr<sw::HttpRequest> request;
  bool timedOut = false;
  co_await SendAuthenticated(make, timeLimit, request, timedOut);
  if (!request->Succeeded()) {
    sw::Log::Info("API Error: {}", ErrorText(*request, timedOut, timeLimit));
    co_return;
  }
  if (StarSystemManager* stars = StarSystemManager::Instance()) {
    stars->SetScoresWithJson(request->Text(), beforeScoresMerge);
  } else {
    sw::Log::Warning("brask error: scores arrived but no score keeper runs; nothing merged");
  }
}

sw::Routine ApiManager::PostScore(PuzzleId puzzleId, int32_t score) {
  JsonAttributes attributes;
  attributes.Add("gameId", puzzleId.isNumber() ? JsonValue::Number(std::stoll(puzzleId.ToString()))
                                               : JsonValue::Text(puzzleId.ToString()));
  attributes.Add("value", JsonValue::Number(score));
  if (!HasUser("score post")) co_return;
  std::function<sw::HttpRequestOptions()> make = [body = GenerateBody("scores", attributes)] {
    return Request(sw::HttpMethod::Post, ApiConfig::EndPoints::Scores(LoginManager::Uid()),
                   AuthenticatedHeaders(), body);
  };
  std::shared_ptr<sw::HttpRequest> request;
  bool timedOut = false;
  co_await SendAuthenticated(make, SCORE_POST_TIME_LIMIT, request, timedOut);
  if (!request->Succeeded())
    sw::Log::Info("API Error: {}", ErrorText(*request, timedOut, SCORE_POST_TIME_LIMIT));
}

// The list is taken by value because the loop below holds references into it across each co_await.
sw::Routine ApiManager::PostLegacyScores(std::vector<std::pair<PuzzleId, int32_t>> scores) {
  // Each post is taken off the backlog before it goes out, so a second menu visit (or a
  // second call while this one runs) never counts the same play twice.
  int64_t residual =
      static_cast<int64_t>(ProgressionUtils::ScoresToSend) - static_cast<int64_t>(scores.size());
  ProgressionUtils::ScoresToSend =
      std::max<int32_t>(0, ProgressionUtils::ScoresToSend - static_cast<int32_t>(scores.size()));
  for (const auto& [id, score] : scores) {
    sw::Log::Info("post legacy score: {} {}", id.ToString(), score);
    co_await PostScore(id, score);
  }
  const PuzzleId placeholder(0);
  // Both counts are checked again after each wait: residual caps this call's share, while the
  // shared backlog may have been lowered meanwhile by another call.
  for (; residual > 0 && ProgressionUtils::ScoresToSend > 0; --residual) {
    --ProgressionUtils::ScoresToSend;
    sw::Log::Info("post residual score");
    co_await PostScore(placeholder, 0);
  }
}

sw::HttpRequestOptions ApiManager::PrepareGetSessionRequest() {
  return Request(sw::HttpMethod::Get, ApiConfig::EndPoints::Session(), AuthenticatedHeaders());
}

// Sent with plain headers, so a stored guest token plays no part in a login. The answer can be
// read with ReadSessionAnswer.
sw::HttpRequestOptions ApiManager::PrepareLoginRequest(std::string_view email, std::string_view password) {
  JsonAttributes attributes;
  attributes.Add("email", JsonValue::Text(std::string(email)))
      .Add("password", JsonValue::Text(std::string(password)))
      .Add("ip_address", JsonValue::Text(""));
  return Request(sw::HttpMethod::Post, ApiConfig::EndPoints::Session(), PlainHeaders(),
                 GenerateBody("user_session", attributes));
}

// Unlike the login, this PUT carries the stored access token, which ties the upgrade to the
// current guest user. The token must therefore be stored before the request is prepared.
sw::HttpRequestOptions ApiManager::PrepareRegisterRequest(std::string_view email, std::string_view password,
                                                          std::string_view passwordConfirmation,
                                                          std::string_view name, std::string_view surname,
                                                          bool marketingConsent) {
  JsonAttributes attributes;
  attributes.Add("email", JsonValue::Text(std::string(email)))
      .Add("password", JsonValue::Text(std::string(password)))
      .Add("password_confirmation", JsonValue::Text(std::string(passwordConfirmation)))
      .Add("first_name", JsonValue::Text(std::string(name)))
      .Add("last_name", JsonValue::Text(std::string(surname)))
      .Add("marketing_consent", JsonValue::Boolean(marketingConsent));
  return Request(sw::HttpMethod::Put, ApiConfig::EndPoints::Register(), AuthenticatedHeaders(),
                 GenerateBody("guestUser", attributes));
}

sw::HttpRequestOptions ApiManager::PrepareSendResetLinkRequest(std::string_view email) {
  JsonAttributes attributes;
  attributes.Add("email", JsonValue::Text(std::string(email)));
  return Request(sw::HttpMethod::Post, ApiConfig::EndPoints::ResetPassword(), PlainHeaders(),
                 GenerateBody("UserPassword", attributes));
}

sw::HttpRequestOptions ApiManager::PrepareEmailCaptureRequest(std::string_view email,
                                                              std::string_view source) {
  JsonAttributes attributes;
  attributes.Add("email", JsonValue::Text(std::string(email)))
      .Add("source", JsonValue::Text(std::string(source)));
  sw::HttpRequestOptions options = Request(sw::HttpMethod::Post, ApiConfig::EndPoints::EmailCapture(),
                                           AuthenticatedHeaders(), GenerateBody("email", attributes));
  options.webOnly = true;
  return options;
}

}  // namespace sprig
