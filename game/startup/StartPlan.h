#pragma once
// What a start's first frame used, kept in the data folder so that the next start of the same
// kind (the same first scene, screen and language) prepares it while the render device starts,
// which takes the main thread for tens of milliseconds in the graphics driver: the interface
// pictures that frame drew are read and decoded on worker threads (Texture::Prefetch), and the
// font sizes and glyphs its texts used are opened, measured and rasterized on a thread of their
// own (Fonts::Warm). The first frame then finds its pictures decoded and its glyphs ready.
//
// It also keeps the sizes its best-fit texts were fitted to (Fonts::FittedSize): the next start
// lays each of them out once, at its size, without measuring it at several sizes (and without
// opening those sizes' faces). A choice holds only for the same font files and the same layout
// code, so a plan is taken only by a start of the same program with the same font files (its
// key names both: StartPlanIdentity).
//
// The plan only says what to prepare: what the frame shows is always read from the package as
// it is now, so a plan gone stale (other texts, other pictures) costs only the work of
// preparing what is not drawn, and a damaged plan is ignored. The file lies outside the package
// and is read as outside input: its pictures must be plain paths inside the package folder.
//
//   <data>/cache/start-plan

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/Font.h"

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

namespace sw {
class AppFolders;
class DrawList;
}  // namespace sw

namespace sprig {

struct StartPlan {
  // The kind of start it was made by (StartPlanKey).
  std::string key;
  // Relative to the package folder, in the order the frame drew them first.
  std::vector<std::string> pictures;
  std::vector<sw::FontWarmup> fonts;
  std::vector<std::pair<sw::BestFit, int>> fits;

  static constexpr size_t kMaxPictures = 256;
  // What BeginStartPlan reads ahead at most: PNG files of the package, 32 MiB in all.
  static constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{32} << 20;

  // One line a picture, a font or a fitted text: "picture <path>", "font <family> TAB <style> TAB
  // <size> TAB <code points measured> TAB <code points rasterized>" (code points in hexadecimal),
  // "fit <size> TAB <family> TAB <style> TAB <font size> TAB <min> TAB <max> TAB <wrap> TAB <rich>
  // TAB <line spacing> TAB <width> TAB <height> TAB <the text's UTF-8 bytes in hexadecimal>".
  std::string Format() const;
  // Nothing when the text is not a whole plan of this format.
  static std::optional<StartPlan> Parse(std::string_view text);
  bool operator==(const StartPlan&) const = default;
};

// The kind of a start: its first scene, screen size and language, and the identity of the
// program and the font files (StartPlanIdentity).
std::string StartPlanKey(std::string_view scene, int width, int height, std::string_view language,
                         std::string_view identity);
// A digest of the running program's file and the font files it may open (the package's Fonts
// folder and the system's Andika), each by name, size and time of change.
std::string StartPlanIdentity(const std::filesystem::path& packageFolder);

std::filesystem::path StartPlanPath(const sw::AppFolders& folders);

// The plan kept for starts of `key`; nothing when there is none or it was made by another kind
// of start.
std::optional<StartPlan> ReadStartPlan(const std::filesystem::path& file, std::string_view key);

// What the first frame of a start drew: the pictures of `list` read from the package folder
// (LoadFile names them by their path) and the fonts loaded now.
StartPlan DescribeStart(std::string key, const sw::DrawList& list,
                        const std::filesystem::path& packageFolder);

#if !defined(__EMSCRIPTEN__)
// Starts preparing what the plan names: its fitted sizes remembered (at once), then, on the
// thread returned, the pictures inside the package folder set decoding on worker threads and the
// fonts warmed. Join it before anything else uses the fonts or loads a picture.
std::jthread BeginStartPlan(const StartPlan& plan, const sw::AppFolders& folders);
#endif

}  // namespace sprig
