// The answer readers on good and bad documents: every field is taken only when
// it is there with its type, and nothing a server sends stops a reader.

#include "game/api/ApiAnswers.h"

#include <gtest/gtest.h>

namespace sprig {
namespace {

// Feeds the reader a complete answer. The access token comes from the first argument, which
// carries the "JWT" header, while the other fields come from data.attributes in the body.
TEST(ApiAnswersTest, SessionAnswerReadsEveryField) {
  SessionAnswer a = ReadSessionAnswer(
      "tok",
      R"({"data":{"attributes":{"uid":"u1","email":"a@b.c","refreshToken":"r1","gamesPlayedCount":12}}})");
  EXPECT_EQ(a.accessToken, "tok");
  EXPECT_EQ(a.uid, "u1");
  EXPECT_EQ(a.email, "a@b.c");
  EXPECT_EQ(a.refreshToken, "r1");
  EXPECT_EQ(a.gamesPlayedCount, 12);
}

TEST(ApiAnswersTest, SessionAnswerOnBadDocuments) {
  // Beyond broken structure, these cover values that must not be bent into shape: 4294967296 is
  // 2^32 and would wrap to 0 in 32 bits, 1.5 must not be rounded, "3" is not a number, and empty
  // strings count as absent. In the last one the document is cut off, so even the complete "u1" is
  // not taken.
  const char* bodies[] = {
      "",
      "<html>portal</html>",
      "[]",
      R"({"data":[]})",
      R"({"data":{"attributes":[]}})",
      R"({"data":{"attributes":{"uid":7,"email":null,"refreshToken":false,"gamesPlayedCount":"3"}}})",
      R"({"data":{"attributes":{"uid":"","refreshToken":"","gamesPlayedCount":4294967296}}})",
      R"({"data":{"attributes":{"gamesPlayedCount":1.5}}})",
      R"({"data":{"attributes":{"uid":"u1")",
  };
  for (const char* body : bodies) {
    SessionAnswer a = ReadSessionAnswer(std::nullopt, body);
    // The fields are optionals, so these checks test presence: a count of 0 or an empty string
    // would fail them too.
    EXPECT_FALSE(a.accessToken) << body;
    EXPECT_FALSE(a.uid) << body;
    EXPECT_FALSE(a.email) << body;
    EXPECT_FALSE(a.refreshToken) << body;
    EXPECT_FALSE(a.gamesPlayedCount) << body;
  }
  // An empty "JWT" header is no token.
  EXPECT_FALSE(ReadSessionAnswer(std::string(), "{}").accessToken);
}

// Seven elements go in and seven come out, in the same order. The number 3 as a code and the bare
// 7 as an element become empty strings instead of being dropped, because the registration screen
// turns such entries into its generic error.
TEST(ApiAnswersTest, RegistrationErrors) {
  auto errors = ReadRegistrationErrors(
      R"({"errors":[{"source":{"pointer":"/data/attributes/email"},"code":"CANT_BE_BLANK"},
                    {"source":{"pointer":"/data/attributes/passwordConfirmation"},"code":"TOO_SHORT"},
                    {"source":{"pointer":"/elsewhere/x"},"code":"X"},
                    {"source":{"pointer":"/data/attributes/"},"code":"X"},
                    {"source":{"pointer":"/data/attributes/lastName"},"code":3},
                    {"code":"NO_SOURCE"}, 7]})");
  // Every element is kept: what names no field under /data/attributes/, or no text code, has it empty.
  EXPECT_EQ(errors, (std::vector<FieldError>{{"email", "CANT_BE_BLANK"},
                                             {"passwordConfirmation", "TOO_SHORT"},
                                             {"", "X"},
                                             {"", "X"},
                                             {"lastName", ""},
                                             {"", "NO_SOURCE"},
                                             {"", ""}}));
  // An unreadable document and an "errors" that is not a list both give an empty list.
  EXPECT_TRUE(ReadRegistrationErrors("not json").empty());
  EXPECT_TRUE(ReadRegistrationErrors(R"({"errors":{}})").empty());
}

TEST(ApiAnswersTest, DailyChallenge) {
  const char* body =
      R"({"data":{"id":"1001","attributes":{"kind":"classic","iosBundleUrl":"https://cdn.example/i1001",
          "androidBundleUrl":"http://cdn.example/a1001","challengeDate":"2027-03-01T00:00:00.0000000+01:00",
          "highScore":12}}})";
  // The second argument picks the platform: false takes iosBundleUrl, true androidBundleUrl. The
  // date stays text, offset included.
  DailyChallengeAnswer ios = ReadDailyChallenge(body, false);
  EXPECT_EQ(ios.id, 1001);
  EXPECT_TRUE(ios.classic());
  EXPECT_EQ(ios.bundleUrl, "https://cdn.example/i1001");
  EXPECT_EQ(ios.challengeDate, "2027-03-01T00:00:00.0000000+01:00");
  EXPECT_EQ(ios.highScore, 12);
  EXPECT_EQ(ReadDailyChallenge(body, true).bundleUrl, "http://cdn.example/a1001");
  // The id may be a JSON number as well as a string of digits such as "1001" above.
  EXPECT_EQ(ReadDailyChallenge(R"({"data":{"id":7,"attributes":{"kind":"sticker"}}})", false).id, 7);
  EXPECT_FALSE(ReadDailyChallenge(R"({"data":{"id":7,"attributes":{"kind":"sticker"}}})", false).classic());

  // Addresses that are no web address are refused; bad ids and fields read as absent.
  for (const char* url : {"file:///etc/passwd", "/local/path", "javascript:x", ""}) {
    // The address is pasted in unescaped, so the ones listed must not contain quotes or
    // backslashes; otherwise the document itself would be broken and the check would prove
    // nothing.
    const std::string doc = std::string(R"({"data":{"attributes":{"iosBundleUrl":")") + url + R"("}}})";
    EXPECT_FALSE(ReadDailyChallenge(doc, false).bundleUrl) << url;
  }
  // "12a" must not be read as 12, nor -1.5 cut to a whole number: a value that does not fit as a
  // whole is absent.
  for (const char* bad : {R"({"data":{"id":"12a","attributes":{"highScore":"3","kind":4}}})", "[]", "<html>",
                          R"({"data":{"id":-1.5}})"}) {
    DailyChallengeAnswer a = ReadDailyChallenge(bad, false);
    EXPECT_FALSE(a.id) << bad;
    EXPECT_FALSE(a.kind) << bad;
    EXPECT_FALSE(a.highScore) << bad;
  }
}

}  // namespace
}  // namespace sprig
