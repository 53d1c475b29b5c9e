/*
 * Parses answer bodies and picks out members one level at a time, each lookup yielding a null
 * pointer when its step is absent. Each reader fills its result as it goes and returns early once
 * a needed level is missing, so whatever was read before that point is kept. The looked-up
 * pointers refer into the reader's local document, and the results hold copies, so they outlive
 * it.
 */
#include "game/api/ApiAnswers.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Url.h"

namespace sprig {
namespace {

using nlohmann::json;

// With exceptions off, malformed text gives a discarded value. That is not an object, so the first
// Member call on it returns null and the reader stops there.
json Parse(std::string_view body) {
  return json::parse(body, nullptr, /*allow_exceptions=*/false);
}

// A key whose value is JSON null still gives a non-null pointer; the type checks that follow turn
// it down.
const json* Member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> Text(const json* value, bool nonEmpty) {
  if (!value || !value->is_string()) return std::nullopt;
  std::string text = value->get<std::string>();
  if (nonEmpty && text.empty()) return std::nullopt;
  return text;
}

}  // namespace

SessionAnswer ReadSessionAnswer(std::optional<std::string> jwtHeader, std::string_view body) {
  SessionAnswer answer;
  // Taken before the body is parsed, so a token survives a body that cannot be read.
  if (jwtHeader && !jwtHeader->empty()) answer.accessToken = std::move(jwtHeader);
  const json document = Parse(body);
  const json* data = Member(document, "data");
  const json* attributes = data ? Member(*data, "attributes") : nullptr;
  if (!attributes) return answer;
  answer.uid = Text(Member(*attributes, "uid"), true);
  answer.email = Text(Member(*attributes, "email"), false);
  answer.refreshToken = Text(Member(*attributes, "refreshToken"), true);
  if (const json* count = Member(*attributes, "gamesPlayedCount"); count && count->is_number_integer()) {
    // The parser stores non-negative integers as unsigned, and these must be compared as such:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check.
    const bool fits =
        count->is_number_unsigned()
            ? count->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
            : (count->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
               count->get<int64_t>() <= std::numeric_limits<int32_t>::max());
    if (fits) answer.gamesPlayedCount = static_cast<int32_t>(count->get<int64_t>());
  }
  return answer;
}

SessionAnswer ReadSessionAnswer(const sw::HttpRequest& request) {
  return ReadSessionAnswer(request.ResponseHeader("JWT"), request.Text());
}

std::vector<FieldError> ReadRegistrationErrors(std::string_view body) {
  static constexpr std::string_view kPrefix = "/data/attributes/";
  std::vector<FieldError> errors;
  const json document = Parse(body);
  const json* list = Member(document, "errors");
  if (!list || !list->is_array()) return errors;
  // Every element is a refusal: one that names no field, or no code, is kept with that part empty,
  // so that the screen still says something went wrong (and still outlines the field it names).
  for (const json& element : *list) {
    const json* source = Member(element, "source");
    const std::optional<std::string> pointer = source ? Text(Member(*source, "pointer"), true) : std::nullopt;
    const std::optional<std::string> code = Text(Member(element, "code"), true);
    FieldError error;
    // "/data/attributes/email" gives "email".
    if (pointer && pointer->starts_with(kPrefix)) error.field = pointer->substr(kPrefix.size());
    if (code) error.code = *code;
    errors.push_back(std::move(error));
  }
  return errors;
}

DailyChallengeAnswer ReadDailyChallenge(std::string_view body, bool android) {
  DailyChallengeAnswer answer;
  const json document = Parse(body);
  const json* data = Member(document, "data");
  if (!data) return answer;
  if (const json* id = Member(*data, "id")) {
    if (id->is_number_integer()) {
      answer.id = id->get<int64_t>();
    } else if (id->is_string()) {
      const std::string text = id->get<std::string>();
      // stoll throws on empty or overflowing text. Eighteen digits reach at most
      // 999999999999999999, which fits in int64_t; the digit check also turns down signs, blanks
      // and fractions.
      if (!text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos)
        answer.id = std::stoll(text);
    }
  }
  const json* attributes = Member(*data, "attributes");
  if (!attributes) return answer;
  answer.kind = Text(Member(*attributes, "kind"), false);
  answer.challengeDate = Text(Member(*attributes, "challengeDate"), true);
  if (const json* high = Member(*attributes, "highScore"); high && high->is_number_integer())
    answer.highScore = high->get<int64_t>();
  // An empty address already reads as absent here, so it is dropped without the log line below.
  if (auto url = Text(Member(*attributes, android ? "androidBundleUrl" : "iosBundleUrl"), true)) {
    if (sw::IsWebUrl(*url)) {
      answer.bundleUrl = std::move(url);
    } else {
      sw::Log::Error("brask error: the daily challenge's bundle address is no web address; refused");
    }
  }
  return answer;
}

}  // namespace sprig
