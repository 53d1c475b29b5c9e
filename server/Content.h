#pragma once
// What the content server hands out: files of the content tree (read only
// inside it), the daily-challenge calendar, and the local date a device sends.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::server {

// The tree contentgen writes (ios/, android/, documents/, content.json). Files are
// opened one folder at a time below the root without following symbolic links, so
// no path can leave the tree: "..", ".", empty segments, back-slashes and NUL are
// refused, and so is any link, wherever it points.
// A file of the content tree, open for reading piece by piece (closed with the last copy).
class ContentFile {
 public:
  ContentFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  ContentFile(const ContentFile&) = delete;
  ContentFile& operator=(const ContentFile&) = delete;
  ~ContentFile();
  std::size_t Size() const { return size_; }
  // Up to `length` bytes from `offset` (fewer only at the end); nothing when the read fails.
  std::optional<std::string> ReadAt(std::size_t offset, std::size_t length) const;

 private:
  int fd_;
  std::size_t size_;
};

class ContentTree {
 public:
  explicit ContentTree(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& Root() const { return root_; }

  // The bytes of the file at `relative` ("ios/puzzles/puzzle00001"), or nothing
  // when the path is unsafe, names no regular file, or the file is over 256 MiB.
  std::optional<std::string> Read(std::string_view relative) const;
  // The same file, opened by the same rules, to be read piece by piece.
  std::shared_ptr<const ContentFile> Open(std::string_view relative) const;

  static bool IsSafeRelativePath(std::string_view relative);

 private:
  std::filesystem::path root_;
};

// A device's local date and time in round-trip form, e.g.
// "2024-03-05T14:07:09.1234567+01:00" ("Z" for UTC is accepted too).
struct LocalDateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  int offsetMinutes = 0;
  std::string offset;  // as sent: "+01:00", "-05:30" or "Z"

  // Days since 1970-01-01 of the local calendar date.
  std::int64_t LocalDayNumber() const;
  // "YYYY-MM-DD".
  std::string DateText() const;
};
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

// Percent-decoding of one query value, where "+" stays "+": the date's offset
// travels unescaped.
std::optional<std::string> PercentDecode(std::string_view text);
// The raw value of `key` in the query of a request target ("/p?a=1&date=..."), not decoded.
std::optional<std::string> RawQueryValue(std::string_view target, std::string_view key);

struct DailyChallenge {
  std::int32_t id = 0;
  std::string kind = "classic";
  std::string path;    // below the platform folder, e.g. "daily_challenges/daily1001"
  std::string iosUrl;  // absolute addresses that replace base + platform + path when set
  std::string androidUrl;
};

// Which challenge a local date gets. Without a file every date has one: the
// challenges of the content index in turn, one per day. With a file, exactly its dates.
class DailyCalendar {
 public:
  static DailyCalendar Rotation(std::vector<DailyChallenge> challenges);
  // {"challenges": [{"date": "2025-01-05", "id": 1001, "kind": "classic",
  //   "path": "daily_challenges/daily1001" | "iosBundleUrl": ..., "androidBundleUrl": ...}]}
  static std::optional<DailyCalendar> FromText(std::string_view text, std::string* error);

  std::optional<DailyChallenge> For(const LocalDateTime& date) const;
  // Every challenge id it can hand out.
  std::vector<std::int32_t> Ids() const;

 private:
  bool rotation_ = true;
  std::vector<DailyChallenge> challenges_;
  std::vector<std::pair<std::string, DailyChallenge>> byDate_;
};

// The daily challenges and monthly puzzle ids named by content.json (what
// contentgen made), or the generator's defaults when the index is missing or broken.
struct ContentIndex {
  std::vector<DailyChallenge> daily;
  std::vector<std::string> monthly;
};
ContentIndex ReadContentIndex(const ContentTree& tree);

// The ids a score may name: every bundle of the tree's platform folders whose name ends in
// its id ("puzzles/puzzle00012" is 12, "daily_challenges/daily1001" 1001, "monthly_puzzles/
// monthly202501" 202501), the monthly puzzles of the index, and the challenges of `daily`.
std::set<std::int64_t> KnownPlayableIds(const ContentTree& tree, const ContentIndex& index,
                                        const DailyCalendar& daily);

// The built-in remote configuration: every key the game reads at start-up.
// `month` (1-12) picks the season.
std::string BuiltInRemoteConfiguration(const ContentIndex& index, int month);
// The season of a month on the northern half of the world.
std::string SeasonOfMonth(int month);

}  // namespace sprig::server
