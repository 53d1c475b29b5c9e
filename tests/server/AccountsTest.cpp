// Guests, registration, login, the session, refresh and password reset, as the
// game's client sends them.

#include "ServerFixture.h"

namespace sprig::server::testing {
namespace {

// Takes the "errors" array out of an error answer. The body is parsed afresh on each call and the
// array is returned by value, since a reference would point into a parse result that is gone when
// the function returns. The result must hold a response, so callers assert that first.
Json Errors(const httplib::Result& r) {
  return Json::parse(r->body)["errors"];
}

// (pointer field, code) of every error, in order.
std::vector<std::pair<std::string, std::string>> FieldCodes(const httplib::Result& r) {
  // A list of pairs and not a map, because one field can carry two errors: the password "abc"
  // gives TOO_SHORT and then MUST_CONTAIN_NUMBER under one pointer. Comparing lists checks the
  // order as well.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : Errors(r)) {
    // get<std::string>() throws on a missing or non-text member, so an error object of the wrong
    // shape fails the test instead of being compared as an empty string.
    out.emplace_back(e["source"]["pointer"].get<std::string>(), e["code"].get<std::string>());
  }
  return out;
}

// Follows one account from guest to registered user to a new login. The uid is the thread:
// registration and login must both answer with the one the guest got.
TEST_F(ServerTest, GuestRegistersAndLogsInWithTheJwtHeader) {
  const Session guest = Guest();
  EXPECT_FALSE(guest.uid.empty());
  EXPECT_FALSE(guest.access.empty());

  auto c = Client();
  // The address is sent in mixed case so that later lines can tell two rules apart: the answers
  // keep the spelling given at registration, while login finds the account without regard to case.
  // The attribute names go out in snake case, though the answer uses names such as refreshToken.
  auto r = c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access),
                 Envelope("guestUser", {{"email", "Ada@Example.org"},
                                        {"password", "sprig2024"},
                                        {"password_confirmation", "sprig2024"},
                                        {"first_name", "Ad\u00e9la"},
                                        {"last_name", "Lark"},
                                        {"marketing_consent", false}}),
                 "application/json");
  // A transport failure leaves the result without a response, so this must stop the test before
  // r-> is used. The status check is fatal too, since the parsing below needs a success body.
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const auto registered = Json::parse(r->body)["data"]["attributes"];
  EXPECT_EQ(registered["uid"], guest.uid);  // the guest account is upgraded, not replaced
  EXPECT_EQ(registered["email"], "Ada@Example.org");
  EXPECT_FALSE(registered["refreshToken"].get<std::string>().empty());
  EXPECT_FALSE(r->get_header_value("jwt").empty());  // header names compare without case

  // The password never comes back in any answer.
  EXPECT_EQ(r->body.find("sprig2024"), std::string::npos);

  // Login by the address in another case.
  auto login = Login("ada@example.org", "sprig2024");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200) << login->body;
  const auto a = Json::parse(login->body)["data"]["attributes"];
  EXPECT_EQ(a["uid"], guest.uid);
  EXPECT_EQ(a["email"], "Ada@Example.org");
  // Login hands out a refresh token of its own and does not repeat the one from registration.
  EXPECT_NE(a["refreshToken"], registered["refreshToken"]);
  // The access token is read from the answer's header, while the refresh token is read from the
  // JSON attributes.
  const std::string jwt = login->get_header_value("JWT");
  ASSERT_FALSE(jwt.empty());

  auto session = c.Get("/api/v1/user/session", Bearer(jwt));
  ASSERT_TRUE(session);
  ASSERT_EQ(session->status, 200);
  // No score has been posted for this account, so the count is still zero.
  EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"], 0);
  EXPECT_FALSE(session->get_header_value("JWT").empty());

  // The staging base reaches the same accounts.
  EXPECT_EQ(c.Get("/staging/api/v1/user/session", Bearer(jwt))->status, 200);
}

// Each case sends one bad form as a new guest and expects status 422 with the exact list of
// errors, so a missing, extra or reordered error fails it.
TEST_F(ServerTest, RegistrationRefusalsNameFieldsAndCodes) {
  // The last case needs this address to be registered before it runs.
  Register("taken@example.org");
  struct Case {
    const char* what;
    Json attributes;
    std::vector<std::pair<std::string, std::string>> errors;
  };
  // Forms are sent in snake case, but the pointers name the fields in camel case:
  // password_confirmation comes back as /data/attributes/passwordConfirmation.
  const std::string p = "/data/attributes/";
  // A blank field gets only CANT_BE_BLANK: an empty password is not also called too short, and a
  // single space counts as blank. The number 42 for the address and the absent last name are
  // treated as blank too, while a line break in a name or text for marketing_consent is INVALID.
  // Leaving marketing_consent out is no error. Length and number are separate rules, so "abc"
  // breaks both and "abcdefgh" only the second.
  const Case cases[] = {
      {"all blank",
       {{"email", ""},
        {"password", ""},
        {"password_confirmation", ""},
        {"first_name", " "},
        {"last_name", ""}},
       {{p + "email", "CANT_BE_BLANK"},
        {p + "password", "CANT_BE_BLANK"},
        {p + "passwordConfirmation", "CANT_BE_BLANK"},
        {p + "firstName", "CANT_BE_BLANK"},
        {p + "lastName", "CANT_BE_BLANK"}}},
      {"short without a number",
       {{"email", "a@b.org"},
        {"password", "abc"},
        {"password_confirmation", "abc"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "password", "TOO_SHORT"}, {p + "password", "MUST_CONTAIN_NUMBER"}}},
      {"long enough without a number",
       {{"email", "a@b.org"},
        {"password", "abcdefgh"},
        {"password_confirmation", "abcdefgh"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "password", "MUST_CONTAIN_NUMBER"}}},
      {"bad address, confirmation differs",
       {{"email", "not an address"},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg2"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "email", "INVALID"}, {p + "passwordConfirmation", "DOESNT_MATCH"}}},
      {"fields missing or of another type",
       {{"email", 42},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg1"},
        {"first_name", "A\nB"},
        {"marketing_consent", "yes"}},
       {{p + "email", "CANT_BE_BLANK"},
        {p + "firstName", "INVALID"},
        {p + "lastName", "CANT_BE_BLANK"},
        {p + "marketingConsent", "INVALID"}}},
      {"address taken (in another case)",
       {{"email", "TAKEN@example.org"},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg1"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "email", "TAKEN"}}},
  };
  auto c = Client();
  for (const auto& k : cases) {
    // A new guest for each case keeps the cases independent of what an earlier request did to an
    // account.
    const Session guest = Guest();
    auto r = c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), Envelope("guestUser", k.attributes),
                   "application/json");
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, 422) << k.what;
    EXPECT_EQ(FieldCodes(r), k.errors) << k.what;
  }
}

TEST_F(ServerTest, RegistrationNeedsAGuestToken) {
  const Session guest = Guest();
  // One valid form serves all requests here, so the different statuses can only come from the
  // token or from the state of the account.
  const std::string body = Envelope("guestUser", {{"email", "x@example.org"},
                                                  {"password", "abcdefg1"},
                                                  {"password_confirmation", "abcdefg1"},
                                                  {"first_name", "A"},
                                                  {"last_name", "B"}});
  auto c = Client();
  // No token, an empty one, a forged one (signature changed), another server's.
  std::string forged = guest.access;
  // Writes B over a final A and A over anything else, so the forged token differs from the real
  // one whatever it ended in.
  forged.back() = forged.back() == 'A' ? 'B' : 'A';
  for (const httplib::Headers& h : {httplib::Headers{}, Bearer(""), Bearer(forged), Bearer("a.b.c")}) {
    auto r = c.Put("/api/v1/guest_user/upgrade", h, body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(Errors(r)[0]["code"], "UNAUTHORIZED");
  }
  // The refused attempts must have left the guest as it was: the same form now succeeds with the
  // untouched token. The repeat with that token is answered 409 and not 401, so the token is still
  // recognised after the upgrade.
  EXPECT_EQ(c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), body, "application/json")->status, 200);
  // A registered account is not upgraded twice.
  EXPECT_EQ(c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), body, "application/json")->status, 409);
}

// The lock is timed by the fixture's clock, now_, which the test moves forward by hand instead of
// waiting.
TEST_F(ServerTest, RepeatedFailedLoginsLockTheAccountWith423) {
  Register("lock@example.org", "right1234");
  // The fifth failure sets the lock but is itself still answered 401; 423 first appears on the
  // sixth attempt.
  for (int i = 0; i < 5; ++i) {
    auto r = Login("lock@example.org", "wrong1234");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << "attempt " << i;
  }
  // Locked: even the right password is refused.
  auto locked = Login("lock@example.org", "right1234");
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->status, 423);
  EXPECT_EQ(Errors(locked)[0]["code"], "LOCKED");
  // The lock ends after its time; a success clears the count.
  now_ += 15 * 60;
  // Exactly 15 * 60 = 900 seconds after the lock was set is already late enough.
  EXPECT_EQ(Login("lock@example.org", "right1234")->status, 200);
  // Four failures stay one below the limit of five. If the success above had not cleared the
  // count, the earlier five would still weigh in and the right password after these would be
  // refused.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Login("lock@example.org", "wrong1234")->status, 401);
  EXPECT_EQ(Login("lock@example.org", "right1234")->status, 200);
  // An unknown address is refused like a wrong password, never locked.
  EXPECT_EQ(Login("nobody@example.org", "right1234")->status, 401);
}

TEST_F(ServerTest, AccessTokensExpire) {
  // The durations come from a default ServerLimits and are not written out, so the steps stay
  // right when the defaults change, as long as the fixture's server runs with them.
  const ServerLimits limits;
  const Session guest = Guest();
  const Session user = Register("clock@example.org");
  auto c = Client();
  auto status = [&](const Session& s) { return c.Get("/api/v1/user/session", Bearer(s.access))->status; };
  // One second before its end the token still works; one second later, at exactly
  // accessTokenSeconds after its issue, it is refused.
  now_ += limits.accessTokenSeconds - 1;
  EXPECT_EQ(status(user), 200);
  now_ += 1;
  EXPECT_EQ(status(user), 401);
  // Nothing in the game renews a guest's token, so it lasts far longer, but not for ever.
  EXPECT_EQ(status(guest), 200);
  // The clock already stands accessTokenSeconds past the issue of both tokens, so adding the
  // difference puts it at exactly guestTokenSeconds. With limits of 100 and 1000 the three steps
  // would be 99, 1 and 900, which add up to 1000.
  now_ += limits.guestTokenSeconds - limits.accessTokenSeconds;
  EXPECT_EQ(status(guest), 401);
}

TEST_F(ServerTest, RefreshTokensRotate) {
  const Session user = Register("rotate@example.org");
  auto c = Client();
  // The refresh request is a plain object without the data envelope of the login and registration
  // forms, and it goes out without an access token.
  auto refresh = [&](const std::string& token) {
    return c.Post("/api/v1/user/session/refresh", Json{{"refreshToken", token}}.dump(), "application/json");
  };
  const ServerLimits limits;
  now_ += limits.accessTokenSeconds;  // the access token has expired; the refresh token still works
  auto r = refresh(user.refresh);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string next = Json::parse(r->body)["data"]["attributes"]["refreshToken"];
  EXPECT_NE(next, user.refresh);
  // The clock has passed the end of the first access token, so a 200 here shows that the header
  // carries a newly issued one.
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(r->get_header_value("JWT")))->status, 200);
  // The used token is spent; its successor works once too.
  EXPECT_EQ(refresh(user.refresh)->status, 401);
  // Replaying the spent token does not cancel its successor, which is still good for one use.
  EXPECT_EQ(refresh(next)->status, 200);
  EXPECT_EQ(refresh(next)->status, 401);
  // Unusable tokens, and below them a body without the member, are answered 401 like a spent
  // token, not 400 as a malformed request.
  for (const char* bad : {"", "not-a-token"}) EXPECT_EQ(refresh(bad)->status, 401);
  EXPECT_EQ(c.Post("/api/v1/user/session/refresh", "{}", "application/json")->status, 401);
  // Refresh tokens expire as well.
  const Session other = Register("rotate2@example.org");
  // The second account's token was issued at the current clock, so this step lands exactly at the
  // end of its life. It has not been used, so only its age can refuse it.
  now_ += limits.refreshTokenSeconds;
  EXPECT_EQ(refresh(other.refresh)->status, 401);
}

TEST_F(ServerTest, PasswordResetAnswers201AndMailsATokenThatSetsANewPassword) {
  const Session user = Register("reset@example.org", "first1234");
  auto c = Client();
  auto ask = [&](const Json& email) {
    return c.Post("/api/v1/user/passwords", Envelope("UserPassword", {{"email", email}}), "application/json");
  };
  EXPECT_EQ(ask("reset@example.org")->status, 201);
  // An address without an account gets the same answer, and no mail.
  EXPECT_EQ(ask("unknown@example.org")->status, 201);
  // Blank and malformed addresses are refused with 422. That depends on the text alone and so says
  // nothing about which accounts exist.
  EXPECT_EQ(ask("")->status, 422);
  EXPECT_EQ(ask("not an address")->status, 422);

  std::vector<std::filesystem::path> mails;
  for (const auto& f : std::filesystem::directory_iterator(root_ / "data/outbox")) mails.push_back(f.path());
  // Four requests were made, but just the one for the known account may leave a mail. The check is
  // fatal because mails[0] is read next.
  ASSERT_EQ(mails.size(), 1u);
  const std::string mail = ReadText(mails[0]);
  EXPECT_NE(mail.find("To: reset@example.org"), std::string::npos);
  // The token is the text between the last ":\n" and the final character of the mail, its closing
  // line break. In "Code:\nabc\n", 10 characters long, the marker is at 4, so the token starts at
  // 6 and has 10 - 4 - 3 = 3 characters: "abc".
  const std::string token = mail.substr(mail.rfind(":\n") + 2, mail.size() - mail.rfind(":\n") - 3);

  // Sends the password as its own confirmation, so a refusal is down to the token or the password
  // rules.
  auto set = [&](const std::string& t, const std::string& password) {
    return c.Put(
        "/api/v1/user/passwords",
        Envelope("UserPassword", {{"token", t}, {"password", password}, {"password_confirmation", password}}),
        "application/json");
  };
  // A refused password does not use up the token: the same token must still work two lines down.
  EXPECT_EQ(set(token, "short")->status, 422);
  EXPECT_EQ(set("forged", "second1234")->status, 422);
  EXPECT_EQ(set(token, "second1234")->status, 200);
  EXPECT_EQ(set(token, "third12345")->status, 422);  // one use only
  EXPECT_EQ(Login("reset@example.org", "first1234")->status, 401);
  EXPECT_EQ(Login("reset@example.org", "second1234")->status, 200);
  // The new password ends the old tokens.
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(user.access))->status, 401);
  // The clock has not moved since registration, so neither token can have expired; the password
  // change must have ended both.
  EXPECT_EQ(
      c.Post("/api/v1/user/session/refresh", Json{{"refreshToken", user.refresh}}.dump(), "application/json")
          ->status,
      401);
}

TEST_F(ServerTest, LoginRegistrationAndResetAreRateLimitedPerAddress) {
  // Starts the fixture's server again with limits small enough to reach in a few requests: {3, 60}
  // lets three logins through in 60 seconds, {2, 60} two reset requests.
  Start([](ServerOptions& o) {
    o.limits.login = {3, 60};
    o.limits.passwordReset = {2, 60};
  });
  // Failed logins use up the limit too: three get through as 401 and the fourth is answered 429.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Login("a@example.org", "x")->status, 401);
  auto limited = Login("a@example.org", "x");
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  // The clock stands still between the requests, so the whole window of 60 seconds is left to
  // wait.
  EXPECT_EQ(limited->get_header_value("Retry-After"), "60");
  auto c = Client();
  const std::string reset = Envelope("UserPassword", {{"email", "a@example.org"}});
  // Password resets have a counter of their own: the exhausted login limit does not hold them
  // back.
  EXPECT_EQ(c.Post("/api/v1/user/passwords", reset, "application/json")->status, 201);
  EXPECT_EQ(c.Post("/api/v1/user/passwords", reset, "application/json")->status, 201);
  EXPECT_EQ(c.Post("/api/v1/user/passwords", reset, "application/json")->status, 429);
  // Exactly one window later both limits admit requests again.
  now_ += 60;
  EXPECT_EQ(Login("a@example.org", "x")->status, 401);
  EXPECT_EQ(c.Post("/api/v1/user/passwords", reset, "application/json")->status, 201);
}

TEST_F(ServerTest, MalformedAndOversizedBodiesAreRefused) {
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // Apart from the size case, these bodies fail on their form and get 400, not the 401 of a failed
  // login. In the "wrong type" case the type is the only thing wrong; the attributes are those of
  // a complete login. The size case holds 70 * 1024 = 71680 letters, more than the 65536 bytes of
  // 64 KiB, and gets 413.
  const Case cases[] = {
      {"not JSON", "{\"data\":", 400},
      {"not an object", "[1,2]", 400},
      {"no data", R"({"attributes":{}})", 400},
      {"data not an object", R"({"data":"x"})", 400},
      {"wrong type", R"({"data":{"type":"scores","attributes":{"email":"a@b.org","password":"x"}}})", 400},
      {"no attributes", R"({"data":{"type":"user_session"}})", 400},
      {"invalid UTF-8", "{\"data\":{\"type\":\"user_session\",\"attributes\":{\"email\":\"\xff\xfe\"}}}",
       400},
      {"over 64 KiB", Envelope("user_session", {{"email", std::string(70 * 1024, 'a')}}), 413},
  };
  auto c = Client();
  for (const auto& k : cases) {
    auto r = c.Post("/api/v1/user/session", k.body, "application/json");
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what;
  }
  // Guest creation wants a JSON object too (the game sends {}).
  EXPECT_EQ(c.Post("/api/v1/guest_user", "nope", "application/json")->status, 400);
  // A body just under the limit is read (and refused for what it says, not for its size).
  auto big = c.Post("/api/v1/user/session",
                    Envelope("user_session", {{"email", std::string(60 * 1024, 'a')}}), "application/json");
  ASSERT_TRUE(big);
  // 60 * 1024 = 61440 letters plus the envelope stay below 65536 bytes, so the request reaches the
  // login check and fails there like an unknown address.
  EXPECT_EQ(big->status, 401);
}

}  // namespace
}  // namespace sprig::server::testing
