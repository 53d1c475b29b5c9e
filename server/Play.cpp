// Scores of one's own account, the daily challenge by local date, and the
// grown-ups' e-mail capture.

#include "server/Routes.h"

namespace sprig::server {
namespace {

constexpr std::int64_t kMaxScoreValue = 1000000;

// "gameId" as the game sends it: a JSON number, or the puzzle's id as decimal text ("00012").
std::optional<std::int64_t> GameId(const Json& attributes) {
  const auto it = attributes.find("gameId");
  if (it == attributes.end()) return std::nullopt;
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    return v >= 0 && v <= 999999999 ? std::optional(v) : std::nullopt;
  }
  if (!it->is_string()) return std::nullopt;
  const auto text = it->get<std::string>();
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The claims of the token when it names the account of the path. Whether that account still
// holds the token (not gone, no newer password or registration since) is checked by the score
// statement itself, in the same trip as the scores. Any other token is answered as the full check
// answers it: 401, or 403 for a valid token of another account.
std::optional<TokenClaims> OwnerClaims(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  auto claims = ctx.tokens->Verify(BearerToken(req), ctx.Now());
  if (claims && claims->uid == req.matches[1].str()) return claims;
  const auto account = Authenticate(ctx, req, res);
  if (!account) return std::nullopt;
  if (req.matches[1].str() != account->uid) {
    SendError(res, 403, "FORBIDDEN", "scores can only be read and written by their own account");
    return std::nullopt;
  }
  return TokenClaims{account->uid, account->tokenVersion, 0};
}

// A body refused is told only to the token's own account: an ended token hears 401 first, as a
// request it could not make at all.
void RefuseBodyOf(Context& ctx, const TokenClaims& claims, httplib::Response& res) {
  const auto account = ctx.store->FindByUid(claims.uid);
  if (!account || account->tokenVersion != claims.version) RefuseToken(res);
}

Json ScoreItem(std::int64_t playableId, std::int64_t value) {
  Json item;
  item["id"] = std::to_string(playableId);
  item["type"] = "scores";
  item["attributes"] = Json{{"playableId", playableId}, {"value", value}};
  return item;
}

void GetScores(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto claims = OwnerClaims(ctx, req, res);
  if (!claims) return;
  const auto scores = ctx.store->Scores(claims->uid, claims->version);
  if (!scores) {
    RefuseToken(res);
    return;
  }
  Json list = Json::array();
  for (const auto& [id, value] : *scores) list.push_back(ScoreItem(id, value));
  SendJson(res, 200, Json{{"data", list}});
}

void PostScore(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto claims = OwnerClaims(ctx, req, res);
  if (!claims) return;
  const auto a = ReadEnvelope(req, res, "scores");
  if (!a) {
    RefuseBodyOf(ctx, *claims, res);
    return;
  }
  std::vector<FieldError> errors;
  // Only the puzzles and challenges the content has (and the placeholder 0, a play without a
  // puzzle): an account holds at most one row for each.
  const auto id = GameId(*a);
  if (!id || (*id != 0 && !ctx.knownIds.contains(*id))) errors.push_back({"gameId", "INVALID"});
  const auto v = a->find("value");
  if (v == a->end() || !v->is_number_integer() || v->get<std::int64_t>() < 0 ||
      v->get<std::int64_t>() > kMaxScoreValue) {
    errors.push_back({"value", "INVALID"});
  }
  if (!errors.empty()) {
    SendFieldErrors(res, errors);
    RefuseBodyOf(ctx, *claims, res);
    return;
  }
  // Every post counts as a play (the placeholder "gameId" 0 too); the best value per puzzle is kept.
  const auto stored =
      ctx.store->PostScore(claims->uid, claims->version, *id, v->get<std::int64_t>(), ctx.Now());
  if (!stored) {
    RefuseToken(res);
    return;
  }
  SendJson(res, 201, Json{{"data", ScoreItem(*id, *stored)}});
}

void CurrentDailyChallenge(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  // The device's local date with its offset, read from the raw query: a "+" in
  // the offset is a plus, never a blank.
  const auto raw = RawQueryValue(req.target, "date");
  if (!raw || raw->empty()) {
    SendError(res, 400, "MISSING_DATE", "the query needs date=YYYY-MM-DDThh:mm:ss.fffffff+hh:mm");
    return;
  }
  const auto text = PercentDecode(*raw);
  const auto date = text ? ParseLocalDateTime(*text) : std::nullopt;
  if (!date) {
    SendError(res, 400, "INVALID_DATE", "the date is not of the form YYYY-MM-DDThh:mm:ss.fffffff+hh:mm");
    return;
  }
  const auto challenge = ctx.daily.For(*date);
  if (!challenge) {
    SendError(res, 404, "NOT_FOUND", "no daily challenge for " + date->DateText());
    return;
  }
  auto url = [&](const std::string& platform, const std::string& absolute) {
    return absolute.empty() ? ctx.publicUrl + "/" + platform + "/" + challenge->path : absolute;
  };
  Json attributes;
  attributes["kind"] = challenge->kind;
  attributes["iosBundleUrl"] = url("ios", challenge->iosUrl);
  attributes["androidBundleUrl"] = url("android", challenge->androidUrl);
  // Midnight of the device's own day, in its own offset.
  attributes["challengeDate"] =
      date->DateText() + "T00:00:00.0000000" + (date->offset == "Z" ? "+00:00" : date->offset);
  Json data;
  data["id"] = challenge->id;
  data["type"] = "daily_challenges";
  data["attributes"] = attributes;
  SendJson(res, 200, Json{{"data", data}});
}

void CaptureEmail(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!WithinLimit(ctx, req, res, "email", ctx.options.limits.email)) return;
  const auto a = ReadEnvelope(req, res, "email");
  if (!a) return;
  const auto email = TextAttribute(*a, "email");
  const auto source = TextAttribute(*a, "source");
  std::vector<FieldError> errors;
  if (!email || email->empty()) {
    errors.push_back({"email", "CANT_BE_BLANK"});
  } else if (!IsEmailAddress(*email)) {
    errors.push_back({"email", "INVALID"});
  }
  if (a->contains("source") && (!source || !IsPlainText(*source) || source->size() > 64))
    errors.push_back({"source", "INVALID"});
  if (!errors.empty()) {
    SendFieldErrors(res, errors);
    return;
  }
  // An access token is welcome but not needed: the address is kept with its account when there is one.
  std::string uid;
  if (const auto claims = ctx.tokens->Verify(BearerToken(req), ctx.Now())) uid = claims->uid;
  ctx.store->AddEmail(*email, source.value_or(""), uid, ctx.Now());
  Json attributes;
  attributes["email"] = *email;
  attributes["source"] = source.value_or("");
  Json data;
  data["type"] = "email";
  data["attributes"] = attributes;
  SendJson(res, 201, Json{{"data", data}});
}

}  // namespace

void RegisterPlayRoutes(Router& http, Context& ctx, const std::string& base) {
  const std::string scores = base + R"(/users/([^/]*)/scores\.json)";
  http.Get(scores, Api(ctx, GetScores));
  http.Post(scores, Api(ctx, PostScore));
  http.Get(base + R"(/daily_challenges/current\.json)", Api(ctx, CurrentDailyChallenge));
  http.Post(base + "/users/email", Api(ctx, CaptureEmail));
}

}  // namespace sprig::server
