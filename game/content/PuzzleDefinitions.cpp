/*
 * Turns parsed backend JSON into puzzle definitions, and a daily challenge back into a storable
 * record. The Create functions fetch required members through Member, read numbers through
 * ParseInt32 and dates through ParseDateTime, and construct the definition only once all of these
 * have succeeded. Reading and writing both take the bundle attribute's name from DownloadUtils, so
 * they agree on any one platform. FormatDateTime writes UTC text that ParseDateTime reads back to
 * the same second for four-digit years.
 */
#include "game/content/PuzzleDefinitions.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/content/DownloadUtils.h"

namespace sprig {
namespace {

using Json = nlohmann::json;

// The text form of a value: a string as it is, a number in decimal.
std::string TextForm(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  // A fractional number keeps its decimal point, so ParseInt32 refuses even 3.0: its text "3.0"
  // stops parsing at the point.
  if (v.is_number_float()) return v.dump();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

// Goes through the text form so that 42 and "42" are both accepted; `what` only names the value in
// the error message.
int32_t ParseInt32(const Json& v, const char* what) {
  const std::string text = TextForm(v);
  int64_t n = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars does not accept a leading plus sign, so it is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, n);
  // Parsing must use up the whole text, so "12a" fails on ptr != end. The 64-bit intermediate lets
  // a value such as 3000000000 be parsed first and then refused by the range test instead of being
  // cut short.
  if (ec != std::errc() || ptr != end || begin == end || n < std::numeric_limits<int32_t>::min() ||
      n > std::numeric_limits<int32_t>::max()) {
    throw std::runtime_error(fmt::format("'{}' is not a whole number ({})", text, what));
  }
  return static_cast<int32_t>(n);
}

// The result refers into `object`, so it must not outlive the document it was looked up in.
const Json& Member(const Json& object, const char* key) {
  if (!object.is_object()) throw std::runtime_error(fmt::format("no object holding '{}'", key));
  auto it = object.find(key);
  if (it == object.end()) throw std::runtime_error(fmt::format("the member '{}' is missing", key));
  return *it;
}

}  // namespace

SaveableRecord NormalPuzzleDefinition::GetSaveableRecord() const {
  throw std::logic_error("NormalPuzzleDefinition::GetSaveableRecord is not implemented");
}

// `type` is declared before `typeString` in the class, so it is worked out from the argument
// before that is moved away. Swapping the two declarations would compare a moved-from string.
DailyChallengePuzzleDefinition::DailyChallengePuzzleDefinition(int32_t id_,
                                                               std::optional<std::string> typeString_,
                                                               std::optional<std::string> bundleUrl_,
                                                               int32_t score_, DateTime date_)
    : id(id_),
      type(typeString_ && *typeString_ == CLASSIC_MODE_STRING ? PuzzleType::Classic : PuzzleType::Unknown),
      typeString(std::move(typeString_)),
      bundleUrl(std::move(bundleUrl_)),
      score(score_),
      date(date_) {}

SaveableRecord DailyChallengePuzzleDefinition::GetSaveableRecord() const {
  SaveableRecord attributes = SaveableRecord::object();
  // A missing text is written as null and its key is kept, because the factory raises an error for
  // an absent member but reads null as no text.
  attributes[DownloadUtils::GetBundleUrlAttributeName()] =
      bundleUrl ? SaveableRecord(*bundleUrl) : SaveableRecord(nullptr);
  attributes[ATTRIBUTE_DATE] = PuzzleDefinitionFactory::FormatDateTime(date);
  attributes[ATTRIBUTE_SCORE] = score;
  attributes[ATTRIBUTE_TYPE] = typeString ? SaveableRecord(*typeString) : SaveableRecord(nullptr);
  SaveableRecord record = SaveableRecord::object();
  record[ATTRIBUTE_ID] = id;
  record[ATTRIBUTES_ATTRIBUTE] = std::move(attributes);
  return record;
}

DailyChallengePuzzleDefinition PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(
    const Json& data) {
  using D = DailyChallengePuzzleDefinition;
  const Json& attributes = Member(data, D::ATTRIBUTES_ATTRIBUTE);
  if (!attributes.is_object()) throw std::runtime_error("'attributes' is not an object");
  const int32_t id = ParseInt32(Member(data, D::ATTRIBUTE_ID), "id");
  // The member has to exist, but a value that is not a string leaves typeString empty, which makes
  // the type Unknown.
  const Json& kind = Member(attributes, D::ATTRIBUTE_TYPE);
  std::optional<std::string> typeString;
  if (kind.is_string()) typeString = kind.get<std::string>();
  // The temporary name lives until the end of this statement, and Member returns a reference into
  // `attributes`, so nothing keeps a pointer to it.
  const Json& url = Member(attributes, DownloadUtils::GetBundleUrlAttributeName().c_str());
  std::optional<std::string> bundleUrl;
  if (url.is_string()) bundleUrl = url.get<std::string>();
  const std::string dateText = TextForm(Member(attributes, D::ATTRIBUTE_DATE));
  auto date = ParseDateTime(dateText);
  if (!date) throw std::runtime_error(fmt::format("'{}' is not a date", dateText));
  int32_t score = 0;
  // The test has to come first: operator[] on a const JSON object cannot insert a missing key, and
  // reading one is undefined behaviour.
  if (attributes.contains(D::ATTRIBUTE_SCORE))
    score = ParseInt32(attributes[D::ATTRIBUTE_SCORE], "highScore");
  return D(id, std::move(typeString), std::move(bundleUrl), score, *date);
}

std::optional<NormalPuzzleDefinition> PuzzleDefinitionFactory::CreateNormalPuzzleDefinitionFromJson(
    const Json& data) {
  using N = NormalPuzzleDefinition;
  // A game object without its attributes names no position.
  if (!data.is_object()) return std::nullopt;
  auto attributes = data.find(N::ATTRIBUTE_ATTRIBUTES);
  if (attributes == data.end() || !attributes->is_object()) return std::nullopt;
  auto world = attributes->find(N::ATTRIBUTE_WORLD);
  // Only the world may be null without an error; a null pack or position has the text form "null",
  // which ParseInt32 refuses.
  if (world == attributes->end() || world->is_null()) return std::nullopt;
  const int32_t w = ParseInt32(*world, N::ATTRIBUTE_WORLD);
  const int32_t pack = ParseInt32(Member(*attributes, N::ATTRIBUTE_PACK), N::ATTRIBUTE_PACK);
  const int32_t position = ParseInt32(Member(*attributes, N::ATTRIBUTE_POSITION), N::ATTRIBUTE_POSITION);
  // The backend counts position and pack from 0, the definition from 1: position 0 in pack 2 of
  // world 1 becomes position 1, pack 3, world 1.
  return N(position + 1, pack + 1, w);
}

std::optional<DateTime> PuzzleDefinitionFactory::ParseDateTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int consumed = 0;
  // The consumed length enforces two-digit months and days: "2025-1-31" yields three numbers but
  // only 9 characters. It also guarantees that substr(10) below is in range.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) {
    return std::nullopt;
  }
  std::string rest = text.substr(10);
  int offsetMinutes = 0;
  if (!rest.empty()) {
    if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
    int n = 0;
    // n is counted from after the separator, so a full "10:20:30" gives 8, and separator plus time
    // make up the 9 characters removed next.
    if (std::sscanf(rest.c_str() + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &n) != 3 || n != 8) return std::nullopt;
    rest = rest.substr(9);
    // Fractional seconds are checked for at least one digit and then dropped, since DateTime holds
    // whole seconds.
    if (!rest.empty() && rest[0] == '.') {
      size_t i = 1;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      if (i == 1) return std::nullopt;
      rest = rest.substr(i);
    }
    // A time without a zone is read as UTC, just like one ending in "Z".
    if (rest == "Z" || rest.empty()) {
    } else if ((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 && rest[3] == ':') {
      int oh = 0, om = 0;
      if (std::sscanf(rest.c_str() + 1, "%2d:%2d", &oh, &om) != 2) return std::nullopt;
      offsetMinutes = (rest[0] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
      return std::nullopt;
    }
  }
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  // ymd.ok() refuses days such as 30 February. Second 60 is let through for leap seconds and rolls
  // over into the next minute.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // Subtracting the offset gives UTC: 10:20:30+01:00 has offset 60, so 10 hours plus (20 - 60)
  // minutes is 09:20:30. The sum may cross into a neighbouring day.
  return std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi - offsetMinutes) +
         std::chrono::seconds(s);
}

std::string PuzzleDefinitionFactory::FormatDateTime(DateTime date) {
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
  // before the epoch is 1969-12-31T23:59:59Z.
  const auto day = std::chrono::floor<std::chrono::days>(date);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{date - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

}  // namespace sprig
