/*
 * Converts a start plan to text and back, and covers both ends of its use. After a first frame,
 * DescribeStart collects the pictures, fonts and fitted sizes, and Format writes them as lines. On
 * a later start, ReadStartPlan accepts the text only if Parse can read all of it and the key
 * matches, and BeginStartPlan then prepares what it names. Format and Parse must change together:
 * Parse checks field count, order and range, and one bad line rejects the whole plan.
 */
#include "game/startup/StartPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include <fmt/format.h>

#include "engine/assets/Texture.h"
#include "engine/render/DrawList.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"

namespace sprig {
namespace {

// Parse demands exactly this first line, so changing the text drops the plans already kept; a
// change of the line format needs that.
constexpr std::string_view kHeader = "sprigwells start plan 1";

// Reads a style back by comparing with what sw::ToString writes, so the two cannot drift apart.
// The comparison is exact, case included.
std::optional<sw::FontStyle> StyleNamed(std::string_view name) {
  for (sw::FontStyle s :
       {sw::FontStyle::Normal, sw::FontStyle::Bold, sw::FontStyle::Italic, sw::FontStyle::BoldItalic}) {
    if (name == sw::ToString(s)) return s;
  }
  return std::nullopt;
}

// U+0041 and U+00E9 become "41 e9". An empty list becomes an empty field, which ParseHexList reads
// back as an empty list.
std::string HexList(std::u32string_view codepoints) {
  std::string out;
  for (char32_t cp : codepoints) {
    if (!out.empty()) out += ' ';
    out += fmt::format("{:x}", static_cast<uint32_t>(cp));
  }
  return out;
}

std::optional<std::u32string> ParseHexList(std::string_view text) {
  std::u32string out;
  size_t at = 0;
  while (at < text.size()) {
    // After the last number find returns npos, and min turns that into the end of the text.
    const size_t end = std::min(text.find(' ', at), text.size());
    uint32_t value = 0;
    const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, value, 16);
    // All of the item must be used up: "4g" stops early, two spaces in a row give an empty item,
    // and a number too large for 32 bits sets ec. 10FFFF is the last Unicode code point.
    if (ec != std::errc() || stop != text.data() + end || end == at || value > 0x10FFFF) return std::nullopt;
    out += static_cast<char32_t>(value);
    at = end + 1;
  }
  return out;
}

// Hexadecimal keeps a text's own tabs and line breaks from splitting its line: "A", a line break
// and "B" become "410a42".
std::string HexBytes(std::string_view text) {
  std::string out;
  for (char c : text) out += fmt::format("{:02x}", static_cast<unsigned char>(c));
  return out;
}

std::optional<std::string> ParseHexBytes(std::string_view hex) {
  // An even length guarantees that each step of the loop below has two digits to read.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [stop, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (ec != std::errc() || stop != hex.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

// The whole text must be the number: "12x" stops early, an empty text is refused, and a value
// outside int sets ec.
bool ParseNumber(std::string_view text, int& value) {
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && stop == text.data() + text.size() && !text.empty();
}

// fmt writes a float as the shortest text that reads back as the same float.
bool ParseNumber(std::string_view text, float& value) {
  // strtof needs a terminated string, which a view into the middle of a line is not. It also
  // accepts "inf" and "nan", which the isfinite test turns away.
  const std::string copy(text);
  char* stop = nullptr;
  value = std::strtof(copy.c_str(), &stop);
  return !copy.empty() && stop == copy.c_str() + copy.size() && std::isfinite(value);
}

// Keeps empty parts, so n separators always give n + 1 parts. Parse relies on this for empty glyph
// lists and for the empty part after the final newline. The parts are views into the text, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    const size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

}  // namespace

std::string StartPlan::Format() const {
  std::string out = fmt::format("{}\nkey {}\n", kHeader, key);
  for (const std::string& p : pictures) out += fmt::format("picture {}\n", p);
  for (const sw::FontWarmup& f : fonts) {
    out += fmt::format("font {}\t{}\t{}\t{}\t{}\n", f.family, sw::ToString(f.style), f.pixelSize,
                       HexList(f.metrics), HexList(f.rasterized));
  }
  for (const auto& [f, size] : fits) {
    // The two flags are written as 0 or 1, the only values Parse accepts for them. The fitted size
    // comes first, although it is the second half of the pair.
    out += fmt::format("fit {}\t{}\t{}\t{}\t{}\t{}\t{:d}\t{:d}\t{}\t{}\t{}\t{}\n", size, f.family,
                       sw::ToString(f.style), f.fontSize, f.minSize, f.maxSize, f.wrap, f.rich, f.lineSpacing,
                       f.width, f.height, HexBytes(f.text));
  }
  out += "end\n";
  return out;
}

std::optional<StartPlan> StartPlan::Parse(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // The header, the key, and "end" followed by the final newline: a plan cut short is no plan.
  if (lines.size() < 4 || lines[0] != kHeader || !lines[1].starts_with("key ") || lines.back() != "" ||
      lines[lines.size() - 2] != "end")
    return std::nullopt;
  StartPlan plan;
  plan.key = std::string(lines[1].substr(4));
  // Starts after the header and the key and stops before "end" and the empty last part: of 6
  // lines, only 2 and 3 are read here.
  for (size_t i = 2; i + 2 < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.starts_with("picture ")) {
      // "picture " is 8 characters long, so a line of just that length names no picture. The path
      // itself is not checked here; PrefetchPictures resolves it inside the package.
      if (plan.pictures.size() >= kMaxPictures || line.size() == 8) return std::nullopt;
      plan.pictures.emplace_back(line.substr(8));
    } else if (line.starts_with("font ")) {
      const auto parts = Split(line.substr(5), '\t');
      if (parts.size() != 5 || parts[0].empty() || plan.fonts.size() >= sw::Fonts::kMaxWarmFonts)
        return std::nullopt;
      sw::FontWarmup f;
      f.family = std::string(parts[0]);
      const auto style = StyleNamed(parts[1]);
      auto metrics = ParseHexList(parts[3]);
      auto rasterized = ParseHexList(parts[4]);
      // The optionals must be tested here, before they are dereferenced below. Pixel sizes from 1
      // to 512 are accepted.
      if (!style || !ParseNumber(parts[2], f.pixelSize) || f.pixelSize < 1 || f.pixelSize > 512 || !metrics ||
          !rasterized)
        return std::nullopt;
      f.style = *style;
      f.metrics = std::move(*metrics);
      f.rasterized = std::move(*rasterized);
      plan.fonts.push_back(std::move(f));
    } else if (line.starts_with("fit ")) {
      const auto parts = Split(line.substr(4), '\t');
      if (parts.size() != 12 || plan.fits.size() >= sw::Fonts::kMaxFits) return std::nullopt;
      sw::BestFit f;
      int size = 0, wrap = 0, rich = 0;
      const auto style = StyleNamed(parts[2]);
      auto fitText = ParseHexBytes(parts[11]);
      // A fitted size must lie within its own limits: with 10 and 40, a size of 18 passes and 41
      // rejects the plan. The flags are read as numbers first, so that a value such as 2 is
      // refused.
      if (!ParseNumber(parts[0], size) || !style || !ParseNumber(parts[3], f.fontSize) ||
          !ParseNumber(parts[4], f.minSize) || !ParseNumber(parts[5], f.maxSize) ||
          !ParseNumber(parts[6], wrap) || !ParseNumber(parts[7], rich) ||
          !ParseNumber(parts[8], f.lineSpacing) || !ParseNumber(parts[9], f.width) ||
          !ParseNumber(parts[10], f.height) || !fitText || parts[1].empty() || wrap < 0 || wrap > 1 ||
          rich < 0 || rich > 1 || size < f.minSize || size > f.maxSize)
        return std::nullopt;
      f.family = std::string(parts[1]);
      f.style = *style;
      f.wrap = wrap == 1;
      f.rich = rich == 1;
      f.text = std::move(*fitText);
      plan.fits.emplace_back(std::move(f), size);
    } else {
      return std::nullopt;
    }
  }
  return plan;
}

std::string StartPlanKey(std::string_view scene, int width, int height, std::string_view language,
                         std::string_view identity) {
  // An empty language is written as "-", so the key keeps its number of fields, as in "Menu
  // 1280x720 - " followed by the identity.
  return fmt::format("{} {}x{} {} {}", scene, width, height, language.empty() ? "-" : language, identity);
}

std::string StartPlanIdentity(const std::filesystem::path& packageFolder) {
  namespace fs = std::filesystem;
  std::string seen;
  auto add = [&](const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto changed = fs::last_write_time(file, ec);
    // A file that cannot be examined adds nothing to the digest, and the others still count.
    if (ec) return;
    seen += fmt::format("{} {} {}\n", file.filename().string(), size, changed.time_since_epoch().count());
  };
  std::error_code ec;
  add(fs::read_symlink("/proc/self/exe", ec));
  for (const fs::path& folder : {packageFolder / "Fonts", fs::path("/usr/share/fonts/truetype/andika")}) {
    std::vector<fs::path> files;
    // A folder that is missing or cannot be opened sets ec, so the loop ends at once and the
    // folder adds no files.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory order is unspecified; without sorting, the same files could give another digest
    // and the kept plan would be refused.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) add(f);
  }
  // FNV-1a, 64 bits: a digest that stays the same from one run to the next.
  uint64_t h = 14695981039346656037ull;
  // The cast keeps each byte between 0 and 255. Where char is signed, a byte above 0x7f would
  // otherwise be widened with its sign and change the upper bits of the hash.
  for (char c : seen) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return fmt::format("{:016x}", h);
}

std::filesystem::path StartPlanPath(const sw::AppFolders& folders) {
  return folders.dataFolder() / "cache" / "start-plan";
}

std::optional<StartPlan> ReadStartPlan(const std::filesystem::path& file, std::string_view key) {
  if (!sw::files::FileExists(file)) return std::nullopt;
  auto text = sw::files::ReadTextFile(file);
  if (!text) return std::nullopt;
  auto plan = StartPlan::Parse(*text);
  if (!plan || plan->key != key) return std::nullopt;
  return plan;
}

StartPlan DescribeStart(std::string key, const sw::DrawList& list,
                        const std::filesystem::path& packageFolder) {
  StartPlan plan;
  plan.key = std::move(key);
  std::set<const sw::Texture*> seen;
  for (const sw::DrawCommand& cmd : list.commands()) {
    // Many commands can share one texture; the set lets only its first use through, which keeps
    // the pictures in drawing order.
    if (!cmd.texture || !seen.insert(cmd.texture.get()).second) continue;
    // Stops at the number Parse still accepts, since one picture more would make the whole plan
    // unreadable.
    if (plan.pictures.size() >= StartPlan::kMaxPictures) break;
    const std::filesystem::path relative =
        std::filesystem::path(cmd.texture->name()).lexically_relative(packageFolder);
    const std::string r = relative.generic_string();
    // With the package at /pkg, /pkg/UI/a.png gives "UI/a.png" and is kept, while /other/b.png
    // gives "../other/b.png" and is left out. A texture whose name is not an absolute path is left
    // out too.
    if (r.empty() || r == "." || r.starts_with("..") || relative.is_absolute() ||
        !std::filesystem::path(cmd.texture->name()).is_absolute())
      continue;
    plan.pictures.push_back(r);
  }
  plan.fonts = sw::Fonts::Shared().Describe();
  plan.fits = sw::Fonts::Shared().Fits();
  return plan;
}

#if !defined(__EMSCRIPTEN__)
namespace {

// Pictures only, and no more bytes than a first frame's pictures could be: the plan is the
// player's file, and a plan naming the package's bundles would have them read for nothing.
void PrefetchPictures(const std::vector<std::string>& pictures, const sw::AppFolders& folders) {
  std::vector<std::string> paths;
  std::uintmax_t bytes = 0;
  for (const std::string& p : pictures) {
    auto path = folders.PackagePath(p);
    std::error_code ec;
    const std::uintmax_t size = path ? std::filesystem::file_size(*path, ec) : 0;
    // A picture that would pass the byte limit is skipped, not the rest of the list: with 30 MiB
    // counted, one of 3 MiB is left out and a later one of 1 MiB still fits. The sizes are those
    // of the files, not of the decoded pictures.
    if (!path || ec || path->extension() != ".png" || bytes + size > StartPlan::kMaxPictureBytes) continue;
    bytes += size;
    paths.push_back(path->string());
  }
  sw::Texture::Prefetch(std::move(paths));
}

}  // namespace

std::jthread BeginStartPlan(const StartPlan& plan, const sw::AppFolders& folders) {
  for (const auto& [fit, size] : plan.fits) sw::Fonts::Shared().RememberFit(fit, size, false);
  // The thread returned here is not joinable, and calling join() on it would throw; its destructor
  // does nothing.
  if (plan.pictures.empty() && plan.fonts.empty()) return {};
  // One thread from the main one: it looks the pictures up and starts their workers, then warms
  // the fonts (on a busy machine every thread the main one starts can cost it its core).
  try {
    // The thread gets its own copies, so the plan and the folders may go away before it ends.
    // Destroying the returned jthread joins it, so a caller that drops the result waits here for
    // all the work.
    return std::jthread([pictures = plan.pictures, fonts = plan.fonts, folders] {
      PrefetchPictures(pictures, folders);
      sw::Fonts::Shared().Warm(fonts);
    });
  } catch (const std::system_error&) {
    PrefetchPictures(plan.pictures, folders);  // no thread to be had: the texts open their fonts
    return {};
  }
}
#endif

}  // namespace sprig
