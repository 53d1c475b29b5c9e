// The request bodies byte for byte: the envelope's key order, the escaping
// table, non-ASCII text as \u escapes, and the bodies of every prepared request.

#include "game/api/ApiBody.h"

#include <gtest/gtest.h>

#include <string>

#include "game/api/ApiManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

TEST(ApiBodyTest, EnvelopeKeepsTypeThenAttributesInTheOrderAdded) {
  JsonAttributes score;
  score.Add("gameId", JsonValue::Number(0)).Add("value", JsonValue::Number(0));
  EXPECT_EQ(GenerateBody("scores", score),
            R"({"data":{"type":"scores","attributes":{"gameId":0,"value":0}}})");

  // The keys are deliberately out of alphabetical order, so a container that sorts them would fail
  // here. The number is -(2^53 + 1), which a double cannot hold; passing through one would change
  // its last digit.
  JsonAttributes mixed;
  mixed.Add("z", JsonValue::Boolean(true))
      .Add("a", JsonValue::Null())
      .Add("m", JsonValue::Boolean(false))
      .Add("n", JsonValue::Number(-9007199254740993));
  EXPECT_EQ(GenerateBody("", mixed),
            R"({"data":{"attributes":{"z":true,"a":null,"m":false,"n":-9007199254740993}}})");
  EXPECT_EQ(GenerateBody("t", JsonAttributes{}), R"({"data":{"type":"t","attributes":{}}})");
}

TEST(ApiBodyTest, EscapingTable) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text 0-9 ~", "\"plain text 0-9 ~\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"http://x/y", R"("http://x/y")"},  // "/" stays
      {std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"Ren\xc3\xa9", R"("Ren\u00e9")"},          // é
      {"\xe2\x82\xac", R"("\u20ac")"},            // €
      {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},  // beyond U+FFFF: its UTF-16 pair
      {"\xff"
       "a\xc3",
       R"("\ufffda\ufffd")"},                       // not UTF-8
      {"\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},  // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(JsonQuote(c.in), c.out) << c.out;
}

// A suite of its own, since GoogleTest does not let TEST and TEST_F share a suite name and the
// tests above need no fixture.
class PreparedRequestTest : public testing::GameTest {};

// The requests are only prepared and inspected, not sent. A body is held as bytes, hence the copy
// into a string before comparing.
TEST_F(PreparedRequestTest, BodiesOfTheAccountRequests) {
  auto login = ApiManager::PrepareLoginRequest("ann@example.org", "pa\"ss");
  EXPECT_EQ(
      std::string(login.body.begin(), login.body.end()),
      R"({"data":{"type":"user_session","attributes":{"email":"ann@example.org","password":"pa\"ss","ip_address":""}}})");
  auto reg =
      ApiManager::PrepareRegisterRequest("ann@example.org", "s3cret", "s3cret", "Ren\xc3\xa9", "Ng", true);
  // The upgrade route of FakeBackend is registered for PUT, so another method would not reach it.
  EXPECT_EQ(reg.method, sw::HttpMethod::Put);
  EXPECT_EQ(
      std::string(reg.body.begin(), reg.body.end()),
      R"({"data":{"type":"guestUser","attributes":{"email":"ann@example.org","password":"s3cret","password_confirmation":"s3cret","first_name":"Ren\u00e9","last_name":"Ng","marketing_consent":true}}})");
  auto reset = ApiManager::PrepareSendResetLinkRequest("ann@example.org");
  EXPECT_EQ(std::string(reset.body.begin(), reset.body.end()),
            R"({"data":{"type":"UserPassword","attributes":{"email":"ann@example.org"}}})");
  auto session = ApiManager::PrepareGetSessionRequest();
  EXPECT_EQ(session.method, sw::HttpMethod::Get);
  EXPECT_TRUE(session.body.empty());
}

}  // namespace
}  // namespace sprig
