/*
 * Turns the JSON text of a puzzle into an ExerciseDefinition and derives the image name and label
 * key from an object's text. The reader parses without exceptions, settles the orientation, then
 * walks the object list once, taking names through TextForm and IsSkippedName and numbers through
 * ToFloat. The first faulty field ends the read with an error, so a caller never receives a partly
 * filled list. No state is kept between calls.
 */
#include "game/board/ExerciseDefinition.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

namespace sprig {
namespace {

using Json = nlohmann::json;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char, which bytes of UTF-8 names can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Compares whole names: "BGD" is skipped, "bgd#1" is kept as a hidden object.
bool IsSkippedName(std::string_view name) {
  return EqualsIgnoreCase(name, "swimage") || EqualsIgnoreCase(name, "bgd") || EqualsIgnoreCase(name, "iSO");
}

// The text form of a value as the document's readers compare it: a text is
// itself, anything else its JSON spelling. Null has no text form.
std::optional<std::string> TextForm(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  // A name given as the number 12 becomes "12", and true becomes "true".
  return v.dump();
}

// A number, or a text holding one (surrounding blanks allowed), as a finite 32-bit float.
std::optional<float> ToFloat(const Json& v) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    size_t begin = 0, end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    // from_chars refuses a leading plus, so it is taken off here: "+5" reads as 5.
    if (begin < end && s[begin] == '+') ++begin;
    if (begin == end) return std::nullopt;
#if defined(__EMSCRIPTEN__)
    // The browser build's libc++ reads no floating point with from_chars:
    // strtod in the "C" locale, without its hexadecimal form.
    const std::string text = s.substr(begin, end - begin);
    if (text.find_first_of("xX") != std::string::npos) return std::nullopt;
    char* stop = nullptr;
    errno = 0;
    d = std::strtod(text.c_str(), &stop);
    // The whole text must be used up and be in range, to match what the from_chars branch accepts.
    if (stop != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
#else
    auto [ptr, ec] = std::from_chars(s.data() + begin, s.data() + end, d);
    // Stopping early counts as failure, so "12px" gives no number rather than 12.
    if (ec != std::errc() || ptr != s.data() + end) return std::nullopt;
#endif
  } else {
    return std::nullopt;
  }
  float f = static_cast<float>(d);
  // Checked after narrowing, because 1e39 is finite as a double but infinite as a float. It also
  // turns away texts such as "inf" and "nan", which the parsers above accept.
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

}  // namespace

std::string HiddenObjectDefinition::TrimSpaces() const {
  std::string out = text;
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

std::string HiddenObjectDefinition::GetLabel() const {
  // A text that starts with "#" gives an empty label.
  size_t hash = text.find('#');
  return hash == std::string::npos ? text : text.substr(0, hash);
}

sw::Result<ExerciseDefinition> SprigwellsUtils::GetExerciseDefinitionFromJson(
    std::string_view json, bool avoidCrashIfJsonIsInvalid) {
  Json doc = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  // Bad syntax arrives as a discarded value instead of an exception; valid JSON of another kind,
  // such as a bare list, is turned away by the same test.
  if (doc.is_discarded() || !doc.is_object()) {
    if (avoidCrashIfJsonIsInvalid) return ExerciseDefinition{};
    return sw::MakeError("the definition is not a JSON object");
  }

  ExerciseDefinition out;
  // A document without "orientation" is LANDSCAPE, unlike the struct's own default of PORTRAIT,
  // which the lenient return above hands out. Once the key is present, any text other than
  // "landscape" means PORTRAIT.
  out.orientation = Orientation::LANDSCAPE;
  if (auto it = doc.find("orientation"); it != doc.end()) {
    auto text = TextForm(*it);
    if (!text) return sw::MakeError("\"orientation\" is null");
    out.orientation = EqualsIgnoreCase(*text, "landscape") ? Orientation::LANDSCAPE : Orientation::PORTRAIT;
  }

  auto list = doc.find("hidden_objects");
  if (list == doc.end()) return sw::MakeError("\"hidden_objects\" is missing");
  if (!list->is_array()) return sw::MakeError("\"hidden_objects\" is not a list");

  for (size_t i = 0; i < list->size(); ++i) {
    const Json& element = (*list)[i];
    if (!element.is_object()) return sw::MakeError(fmt::format("hidden object {} is not an object", i));
    auto name = element.find("name");
    if (name == element.end()) return sw::MakeError(fmt::format("hidden object {} has no \"name\"", i));
    auto text = TextForm(*name);
    if (!text) return sw::MakeError(fmt::format("hidden object {} has a null \"name\"", i));
    // Skipping comes before the coordinates are read, so a "bgd" entry without "x" or "y" does not
    // fail the document.
    if (IsSkippedName(*text)) continue;

    float coords[2] = {0, 0};
    const char* keys[2] = {"x", "y"};
    for (int k = 0; k < 2; ++k) {
      auto v = element.find(keys[k]);
      if (v == element.end())
        return sw::MakeError(fmt::format("hidden object '{}' has no \"{}\"", *text, keys[k]));
      auto f = ToFloat(*v);
      if (!f)
        return sw::MakeError(fmt::format("\"{}\" of hidden object '{}' is not a number", keys[k], *text));
      coords[k] = *f;
    }
    // Rotation is optional and stays 0 when absent, while a missing "x" or "y" is an error.
    float rotation = 0;
    if (auto r = element.find("rotation"); r != element.end()) {
      auto f = ToFloat(*r);
      if (!f) return sw::MakeError(fmt::format("\"rotation\" of hidden object '{}' is not a number", *text));
      rotation = -*f;
    }
    // The name is moved out here, so this must remain its last use; the error messages above still
    // need it.
    out.hiddenObjects.push_back(
        {sw::Vec2{coords[0] - _fixed_border, coords[1] - _fixed_border}, std::move(*text), rotation});
  }
  return out;
}

}  // namespace sprig
