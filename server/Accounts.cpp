// Guest users, registration (the upgrade of a guest), login, the session and
// its refresh, and password reset.

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "server/Routes.h"

namespace sprig::server {
namespace {

// An empty string counts as blank, because the loop meets no character that says otherwise. The
// cast matters: std::isspace is undefined for a negative value, which a byte of a UTF-8 letter can
// be where char is signed.
bool IsBlank(const std::string& s) {
  for (const char c : s) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx). "é" is C3 A9: C3 is counted,
// A9 is not, so it is one code point. The input is taken to be well-formed; nothing is validated
// here.
std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The rules of a new password, as field errors on `field`.
void CheckPassword(const std::optional<std::string>& password, std::vector<FieldError>* errors) {
  // A blank, unreadable or overlong password gets one error and stops here. The two checks at the
  // end are independent, so "abc" is reported both as TOO_SHORT and as MUST_CONTAIN_NUMBER.
  if (!password || IsBlank(*password)) {
    errors->push_back({"password", "CANT_BE_BLANK"});
    return;
  }
  if (!IsPlainText(*password)) {
    errors->push_back({"password", "INVALID"});
    return;
  }
  // The upper limit counts bytes and the lower one code points: eight two-byte letters reach the
  // minimum, while 65 of them make 130 bytes and are too long.
  if (password->size() > 128) {
    errors->push_back({"password", "TOO_LONG"});
    return;
  }
  if (CodePoints(*password) < 8) errors->push_back({"password", "TOO_SHORT"});
  bool digit = false;
  for (const char c : *password) digit = digit || (c >= '0' && c <= '9');
  if (!digit) errors->push_back({"password", "MUST_CONTAIN_NUMBER"});
}

// Adds at most one error, under the name the answer uses ("firstName"), which differs from the
// attribute read from the request ("first_name"). The limit of 100 is in bytes.
void CheckName(const std::optional<std::string>& name, const char* field, std::vector<FieldError>* errors) {
  if (!name || IsBlank(*name)) {
    errors->push_back({field, "CANT_BE_BLANK"});
  } else if (!IsPlainText(*name)) {
    errors->push_back({field, "INVALID"});
  } else if (name->size() > 100) {
    errors->push_back({field, "TOO_LONG"});
  }
}

// Only equality is tested, since CheckPassword already judges the password itself. A confirmation
// sent without a password is DOESNT_MATCH, on top of the password's own CANT_BE_BLANK.
void CheckConfirmation(const std::optional<std::string>& confirmation,
                       const std::optional<std::string>& password, std::vector<FieldError>* errors) {
  if (!confirmation || confirmation->empty()) {
    errors->push_back({"passwordConfirmation", "CANT_BE_BLANK"});
  } else if (!password || *confirmation != *password) {
    errors->push_back({"passwordConfirmation", "DOESNT_MATCH"});
  }
}

// The first refresh token of a new chain for `uid` (a login or a registration), stored as its digest only.
std::string NewRefreshToken(Context& ctx, const std::string& uid) {
  const std::string token = RandomToken();
  ctx.store->AddRefreshToken(Sha256(token), uid, RandomHex(16),
                             ctx.Now() + ctx.options.limits.refreshTokenSeconds, ctx.Now());
  return token;
}

// A place in the hashing queue, or nothing after answering 503 itself.
std::optional<HashingQueue::Ticket> HashingTurn(Context& ctx, httplib::Response& res) {
  auto ticket = ctx.hashing->Enter();
  if (!ticket) {
    res.set_header("Retry-After", "1");
    SendError(res, 503, "BUSY", "too many password checks at once; try again");
  }
  return ticket;
}

// The stored form of a new password, hashed in its turn; or nothing after answering 503 itself.
std::optional<std::string> HashNewPassword(Context& ctx, httplib::Response& res,
                                           const std::string& password) {
  auto turn = HashingTurn(ctx, res);
  if (!turn) return std::nullopt;
  auto hash = turn->Run([&] { return HashPassword(password, ctx.options.limits.passwordCost); });
  if (!hash) SendError(res, 503, "BUSY", "the password could not be hashed; try again");
  return hash;
}

void SendInvalidCredentials(httplib::Response& res) {
  SendError(res, 401, "INVALID_CREDENTIALS", "the e-mail address or the password is not correct");
}

// Guests and registered accounts get different lifetimes, so the account passed in must reflect
// its current state, tokenVersion included.
void SetAccessToken(Context& ctx, httplib::Response& res, const Account& account) {
  const auto& l = ctx.options.limits;
  res.set_header("JWT", ctx.tokens->Issue(account.uid, account.tokenVersion, ctx.Now(),
                                          account.registered ? l.accessTokenSeconds : l.guestTokenSeconds));
}

// Builds {"data": {"id", "type", "attributes"}}. An empty id leaves the key out altogether, which
// the password reset answers use.
Json Envelope(const std::string& type, const std::string& id, Json attributes) {
  Json data;
  if (!id.empty()) data["id"] = id;
  data["type"] = type;
  data["attributes"] = std::move(attributes);
  return Json{{"data", data}};
}

// The answer of a login or a registration: the access token in "JWT", and uid, e-mail and refresh token.
void AnswerSession(Context& ctx, httplib::Response& res, const Account& account, int status) {
  SetAccessToken(ctx, res, account);
  Json attributes;
  attributes["uid"] = account.uid;
  attributes["email"] = account.email;
  attributes["refreshToken"] = NewRefreshToken(ctx, account.uid);
  SendJson(res, status, Envelope("user_session", account.uid, attributes));
}

void CreateGuest(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!WithinLimit(ctx, req, res, "guest", ctx.options.limits.guest)) return;
  if (!ReadJsonObject(req, res)) return;
  Account guest;
  guest.uid = RandomHex(12);
  ctx.store->CreateGuest(guest.uid, ctx.Now());
  SetAccessToken(ctx, res, guest);
  SendJson(res, 201, Envelope("guest_user", guest.uid, Json{{"uid", guest.uid}}));
}

void Register(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!WithinLimit(ctx, req, res, "registration", ctx.options.limits.registration)) return;
  const auto account = Authenticate(ctx, req, res);
  if (!account) return;
  const auto a = ReadEnvelope(req, res, "guestUser");
  if (!a) return;
  const auto email = TextAttribute(*a, "email");
  const auto password = TextAttribute(*a, "password");
  const auto confirmation = TextAttribute(*a, "password_confirmation");
  const auto firstName = TextAttribute(*a, "first_name");
  const auto lastName = TextAttribute(*a, "last_name");
  std::vector<FieldError> errors;
  if (!email || IsBlank(*email)) {
    errors.push_back({"email", "CANT_BE_BLANK"});
  } else if (!IsEmailAddress(*email)) {
    errors.push_back({"email", "INVALID"});
  }
  CheckPassword(password, &errors);
  CheckConfirmation(confirmation, password, &errors);
  CheckName(firstName, "firstName", &errors);
  CheckName(lastName, "lastName", &errors);
  bool consent = false;
  if (const auto it = a->find("marketing_consent"); it != a->end()) {
    if (it->is_boolean()) {
      consent = it->get<bool>();
    } else {
      errors.push_back({"marketingConsent", "INVALID"});
    }
  }
  if (!errors.empty()) {
    SendFieldErrors(res, errors);
    return;
  }
  const auto hash = HashNewPassword(ctx, res, *password);
  if (!hash) return;
  // The guest's tokens end here: the answer carries the account's first ones.
  switch (ctx.store->Upgrade(account->uid, {*email, *hash, *firstName, *lastName, consent})) {
    case Store::UpgradeResult::Ok:
      break;
    case Store::UpgradeResult::EmailTaken:
      SendFieldErrors(res, {{"email", "TAKEN"}});
      return;
    case Store::UpgradeResult::AlreadyRegistered:
      SendError(res, 409, "ALREADY_REGISTERED", "this account is registered already");
      return;
    case Store::UpgradeResult::NoAccount:
      SendError(res, 500, "INTERNAL", "the registration could not be stored");
      return;
  }
  auto registered = ctx.store->FindByUid(account->uid);
  if (!registered) {
    SendError(res, 500, "INTERNAL", "the registration could not be read back");
    return;
  }
  AnswerSession(ctx, res, *registered, 200);
}

void Login(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto a = ReadEnvelope(req, res, "user_session");
  if (!a) return;
  const std::string email = TextAttribute(*a, "email").value_or("");
  const std::string password = TextAttribute(*a, "password").value_or("");
  const auto& l = ctx.options.limits;
  // No account has a password this long or an address this long: refused before any lookup,
  // the same for every address, and no failure of anyone's account.
  if (email.empty() || email.size() > 254 || password.size() > l.maxPasswordBytes) {
    SendInvalidCredentials(res);
    return;
  }
  // The place in the hashing queue before anything reaches the database: during a flood, the
  // logins turned away at once (503) cost the database nothing, so their writes never hold the
  // connections that score requests wait for. Every login given a place is counted.
  auto turn = HashingTurn(ctx, res);
  if (!turn) return;
  if (!WithinLimit(ctx, req, res, "login", l.login)) return;
  const auto account = ctx.store->FindByEmail(email);
  if (!account || !account->registered) {
    turn->Run([&] { return VerifyPassword(ctx.dummyPasswordHash, password); });  // the cost of a real check
    SendInvalidCredentials(res);
    return;
  }
  // Each check is claimed (and counted as a failure) before it runs: however many guesses come
  // at once, the lock lets exactly maxFailedLogins of them be checked.
  if (!ctx.store->ClaimLoginAttempt(account->uid, ctx.Now(), l.maxFailedLogins, l.lockSeconds)) {
    SendError(res, 423, "LOCKED", "this account is locked after repeated failed logins");
    return;
  }
  if (!turn->Run([&] { return VerifyPassword(account->passwordHash, password); })) {
    SendInvalidCredentials(res);
    return;
  }
  ctx.store->ClearFailedLogins(account->uid);
  AnswerSession(ctx, res, *account, 200);
}

void GetSession(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto account = Authenticate(ctx, req, res);
  if (!account) return;
  // The token it was asked with: only a refresh token makes a new one, so a copied access token
  // ends when it expires.
  res.set_header("JWT", BearerToken(req));
  Json attributes;
  attributes["uid"] = account->uid;
  attributes["email"] = account->email;
  attributes["gamesPlayedCount"] = account->gamesPlayed;
  SendJson(res, 200, Envelope("user_session", account->uid, attributes));
}

void Refresh(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto body = ReadJsonObject(req, res);
  if (!body) return;
  const auto token = TextAttribute(*body, "refreshToken");
  if (!token || token->empty() || token->size() > 512) {
    SendError(res, 401, "INVALID_REFRESH_TOKEN", "a valid refresh token is needed");
    return;
  }
  // Each refresh token works once: the answer carries its successor. A device whose answer was
  // lost asks again with the same token, and gets another successor in place of the lost one.
  const auto& l = ctx.options.limits;
  const std::string successor = RandomToken();
  const auto uid = ctx.store->RotateRefreshToken(
      Sha256(*token), Sha256(successor), ctx.Now() + l.refreshTokenSeconds, ctx.Now(), l.refreshRetrySeconds);
  const auto account = uid ? ctx.store->FindByUid(*uid) : std::nullopt;
  if (!account) {
    SendError(res, 401, "INVALID_REFRESH_TOKEN", "a valid refresh token is needed");
    return;
  }
  SetAccessToken(ctx, res, *account);
  SendJson(res, 200, Envelope("user_session", account->uid, Json{{"refreshToken", successor}}));
}

// The mail a real backend would send, left in the data folder's outbox (mode 0600).
bool WriteResetMail(Context& ctx, const Account& account, const std::string& token) {
  const auto file = ctx.outbox / ("reset-" + std::to_string(ctx.Now()) + "-" + RandomHex(4) + ".txt");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string mail =
      "To: " + account.email +
      "\nSubject: Your Sprigwells password\n\n"
      "To choose a new password, send this reset token with it to PUT /api/v1/user/passwords:\n" +
      token + "\n";
  const bool ok =
      ::write(fd, mail.data(), mail.size()) == static_cast<ssize_t>(mail.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(file.c_str());
  return ok;
}

void RequestReset(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!WithinLimit(ctx, req, res, "reset", ctx.options.limits.passwordReset)) return;
  const auto a = ReadEnvelope(req, res, "UserPassword");
  if (!a) return;
  const auto email = TextAttribute(*a, "email");
  if (!email || IsBlank(*email)) {
    SendFieldErrors(res, {{"email", "CANT_BE_BLANK"}});
    return;
  }
  if (!IsEmailAddress(*email)) {
    SendFieldErrors(res, {{"email", "INVALID"}});
    return;
  }
  if (const auto account = ctx.store->FindByEmail(*email); account && account->registered) {
    const std::string token = RandomToken();
    ctx.store->AddResetToken(Sha256(token), account->uid, ctx.Now() + ctx.options.limits.resetTokenSeconds);
    if (!WriteResetMail(ctx, *account, token)) throw StoreError("the reset mail could not be written");
  }
  // The same answer whether or not the address has an account: it tells nobody which addresses do.
  SendJson(res, 201, Envelope("UserPassword", "", Json{{"email", *email}}));
}

void CompleteReset(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!WithinLimit(ctx, req, res, "reset-complete", ctx.options.limits.passwordReset)) return;
  const auto a = ReadEnvelope(req, res, "UserPassword");
  if (!a) return;
  const auto token = TextAttribute(*a, "token");
  const auto password = TextAttribute(*a, "password");
  std::vector<FieldError> errors;
  CheckPassword(password, &errors);
  CheckConfirmation(TextAttribute(*a, "password_confirmation"), password, &errors);
  if (!errors.empty()) {
    SendFieldErrors(res, errors);
    return;
  }
  const auto uid =
      token && token->size() <= 512 ? ctx.store->ConsumeResetToken(Sha256(*token), ctx.Now()) : std::nullopt;
  if (!uid) {
    SendFieldErrors(res, {{"token", "INVALID"}});
    return;
  }
  const auto hash = HashNewPassword(ctx, res, *password);
  if (!hash) return;
  // Every other reset token of the account ends with this one.
  ctx.store->SetPassword(*uid, *hash);
  SendJson(res, 200, Envelope("UserPassword", "", Json::object()));
}

}  // namespace

void RegisterAccountRoutes(Router& http, Context& ctx, const std::string& base) {
  http.Post(base + "/guest_user", Api(ctx, CreateGuest));
  http.Put(base + "/guest_user/upgrade", Api(ctx, Register));
  http.Post(base + "/user/session", Api(ctx, Login));
  http.Get(base + "/user/session", Api(ctx, GetSession));
  http.Post(base + "/user/session/refresh", Api(ctx, Refresh));
  http.Post(base + "/user/passwords", Api(ctx, RequestReset));
  http.Put(base + "/user/passwords", Api(ctx, CompleteReset));
}

}  // namespace sprig::server
