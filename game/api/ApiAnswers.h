#pragma once
// Readers of the backend's answers. Each takes the answer as it came (the
// "JWT" header, when there was one, and the body text) and returns only what
// it could read; a missing field, a field of another type, a body that is no
// JSON at all all read as "nothing", never as an error that stops a caller.
//
// Session answers carry the access token in the "JWT" header (a missing or
// empty header is no token) and the rest in "data" -> "attributes".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {
class HttpRequest;
}

namespace sprig {

struct SessionAnswer {
  std::optional<std::string> accessToken;   // the "JWT" header, when present and not empty
  std::optional<std::string> uid;           // non-empty strings only
  std::optional<std::string> email;         // strings (may be empty)
  std::optional<std::string> refreshToken;  // non-empty strings only
  std::optional<int32_t> gamesPlayedCount;  // integers in 32 bits only
};

// Login, registration, guest user, refresh and get-session answers all read through this.
SessionAnswer ReadSessionAnswer(std::optional<std::string> jwtHeader, std::string_view body);
SessionAnswer ReadSessionAnswer(const sw::HttpRequest& request);

// One refused field of a registration: "email", "password", "passwordConfirmation",
// "firstName", "lastName" ... and the code ("CANT_BE_BLANK" ...), which is also a
// localization key.
struct FieldError {
  std::string field;
  std::string code;
  bool operator==(const FieldError&) const = default;
};
// {"errors": [{"source": {"pointer": "/data/attributes/email"}, "code": "CANT_BE_BLANK"}]};
// one FieldError per element: `field` empty when the pointer is absent or not under
// "/data/attributes/", `code` empty when it is absent or not a text.
std::vector<FieldError> ReadRegistrationErrors(std::string_view body);

// The daily challenge: {"data": {"id": 1001 or "1001", "attributes": {"kind": "classic",
// "androidBundleUrl" / "iosBundleUrl": "https://...", "challengeDate": "2027-03-01T00:00:00...",
// "highScore": 12}}}. The bundle address is the Android one when `android`, the iOS one
// otherwise, and only a web address (sw::IsWebUrl) is taken: any other is refused with a
// logged "brask error:" line and reads as absent.
struct DailyChallengeAnswer {
  std::optional<int64_t> id;  // a JSON integer or decimal text
  std::optional<std::string> kind;
  std::optional<std::string> bundleUrl;
  std::optional<std::string> challengeDate;
  std::optional<int64_t> highScore;
  bool classic() const { return kind == "classic"; }
};
DailyChallengeAnswer ReadDailyChallenge(std::string_view body, bool android);

}  // namespace sprig
