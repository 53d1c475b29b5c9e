/*
 * Turns the content folder on disk, and JSON that describes daily challenges, into files,
 * challenges and puzzle ids that can be served. A relative path is checked as text and then opened
 * folder by folder; the resulting file object owns its descriptor and can be read in pieces.
 * Entries of the content index and of a daily file share one parser, but a bad entry is skipped in
 * the first and fails the whole load in the second. A date text is range-checked before the
 * calendar turns it into a day number or a date string to pick a challenge.
 */
#include "server/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace sprig::server {
namespace {

constexpr off_t kMaxContentFile = off_t{256} * 1024 * 1024;

// Closes its descriptor on destruction, so the early returns in Open leak no folder. Copying is
// deleted because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The parts are views into the caller's text, which must outlive them. Empty parts are kept:
// "a//b" gives "a", "" and "b", and empty text gives one empty part, so Open may call back() on
// the result.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Accepts exactly `count` decimal digits, without sign or space, and writes *out only on success.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int* out) {
  if (at + count > text.size()) return false;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *out = v;
  return true;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// `m` must be 1 to 12, as it indexes the table. ParseLocalDateTime tests the month earlier in the
// same condition, so a month of 13 never gets here.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::optional<DailyChallenge> ChallengeFromJson(const nlohmann::json& j, std::string* error) {
  DailyChallenge c;
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer()) {
    *error = "a challenge needs an integer \"id\"";
    return std::nullopt;
  }
  const auto id = j["id"].get<std::int64_t>();
  // Checked at 64 bits before narrowing: 4294968297 would otherwise be cut to 1001 by the cast.
  if (id < INT32_MIN || id > INT32_MAX) {
    *error = "a challenge id must fit 32 bits";
    return std::nullopt;
  }
  c.id = static_cast<std::int32_t>(id);
  if (j.contains("kind")) {
    if (!j["kind"].is_string()) {
      *error = "\"kind\" must be a text";
      return std::nullopt;
    }
    c.kind = j["kind"].get<std::string>();
  }
  // A missing key counts as success and leaves the field empty; only a value of another type
  // fails.
  auto text = [&](const char* key, std::string* out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return false;
    *out = j[key].get<std::string>();
    return true;
  };
  if (!text("path", &c.path) || !text("iosBundleUrl", &c.iosUrl) ||
      !text("androidBundleUrl", &c.androidUrl)) {
    *error = "\"path\", \"iosBundleUrl\" and \"androidBundleUrl\" must be texts";
    return std::nullopt;
  }
  // An empty path passes here because the entry may rely on addresses instead; the next check then
  // demands both, so neither platform is left without a bundle.
  if (!c.path.empty() && !ContentTree::IsSafeRelativePath(c.path)) {
    *error = "\"path\" must stay inside the platform folder";
    return std::nullopt;
  }
  if (c.path.empty() && (c.iosUrl.empty() || c.androidUrl.empty())) {
    *error = "a challenge needs a \"path\" or both bundle addresses";
    return std::nullopt;
  }
  return c;
}

}  // namespace

bool ContentTree::IsSafeRelativePath(std::string_view relative) {
  if (relative.empty()) return false;
  for (const auto segment : Split(relative, '/')) {
    // Empty segments cover a leading, trailing or doubled slash, so an absolute path such as
    // "/etc" is refused too.
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (const char c : segment) {
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and look
      // like control characters. NUL must be refused because c_str() in Open would cut the name
      // there.
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
  }
  return true;
}

ContentFile::~ContentFile() {
  ::close(fd_);
}

std::optional<std::string> ContentFile::ReadAt(std::size_t offset, std::size_t length) const {
  // Also keeps `size_ - offset` below from wrapping around.
  if (offset >= size_) return std::string();
  std::string bytes(std::min(length, size_ - offset), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    // pread may return fewer bytes than asked, hence the loop. Zero here means the file has shrunk
    // since Open took its size, which counts as a failed read.
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

std::shared_ptr<const ContentFile> ContentTree::Open(std::string_view relative) const {
  if (!IsSafeRelativePath(relative)) return nullptr;
  const auto segments = Split(relative, '/');
  // The root is opened without O_NOFOLLOW, so it may itself be a symbolic link; the folders and
  // the file below it may not.
  auto dir = std::make_unique<Fd>(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir->get() < 0) return nullptr;
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    const std::string name(segments[i]);
    auto next = std::make_unique<Fd>(
        ::openat(dir->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next->get() < 0) return nullptr;
    // The parent closes only now, after the child has been opened relative to it.
    dir = std::move(next);
  }
  const std::string leaf(segments.back());
  // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat below then rejects it as not
  // regular.
  const int fd = ::openat(dir->get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Type and size are taken from the open descriptor, not the path, so they describe the very file
  // that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxContentFile) {
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<const ContentFile>(fd, static_cast<std::size_t>(st.st_size));
}

std::optional<std::string> ContentTree::Read(std::string_view relative) const {
  const auto file = Open(relative);
  if (!file) return std::nullopt;
  // An empty file gives an empty string, which callers can tell from the nothing of a failed open.
  return file->ReadAt(0, file->Size());
}

std::int64_t LocalDateTime::LocalDayNumber() const {
  // Days from the civil date (proleptic Gregorian), after H. Hinnant.
  const int y = year - (month <= 2 ? 1 : 0);
  // Years are counted from March, so the leap day falls at the end. For 1970-01-01, y is 1969, era
  // 4, yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
  const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string LocalDateTime::DateText() const {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
  return out;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view t) {
  LocalDateTime d;
  // Twenty characters are the 19 of date and time plus "Z", so the fixed positions below and t[19]
  // are in range.
  if (t.size() < 20 || t.size() > 40) return std::nullopt;
  if (!Digits(t, 0, 4, &d.year) || t[4] != '-' || !Digits(t, 5, 2, &d.month) || t[7] != '-' ||
      !Digits(t, 8, 2, &d.day) || t[10] != 'T' || !Digits(t, 11, 2, &d.hour) || t[13] != ':' ||
      !Digits(t, 14, 2, &d.minute) || t[16] != ':' || !Digits(t, 17, 2, &d.second)) {
    return std::nullopt;
  }
  std::size_t at = 19;
  if (t[at] == '.') {
    const std::size_t start = ++at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
    // One to seven fraction digits are accepted and then dropped, as the struct has no field for
    // them.
    if (at == start || at - start > 7) return std::nullopt;
  }
  const auto offset = t.substr(at);
  if (offset == "Z") {
    d.offset = "Z";
  } else {
    int oh = 0, om = 0;
    if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || !Digits(offset, 1, 2, &oh) ||
        offset[3] != ':' || !Digits(offset, 4, 2, &om) || oh > 14 || om > 59) {
      return std::nullopt;
    }
    d.offsetMinutes = (oh * 60 + om) * (offset[0] == '-' ? -1 : 1);
    d.offset = std::string(offset);
  }
  // Digits proves only the shape; this rejects values such as 2023-02-29. Second 60 is let through
  // for leap seconds.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
      d.hour > 23 || d.minute > 59 || d.second > 60) {
    return std::nullopt;
  }
  return d;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, v, 16);
    // from_chars stops at the first character that is no hex digit, so "%4G" parses as 4 and only
    // the end position shows the error.
    if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out.push_back(static_cast<char>(v));
    i += 2;
  }
  return out;
}

std::optional<std::string> RawQueryValue(std::string_view target, std::string_view key) {
  const auto q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  for (const auto pair : Split(target.substr(q + 1), '&')) {
    const auto eq = pair.find('=');
    // Without "=", eq is npos and the whole pair is the key; its value is then empty rather than
    // absent. The first match wins, and keys are compared undecoded.
    if (pair.substr(0, eq) == key) {
      return std::string(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    }
  }
  return std::nullopt;
}

DailyCalendar DailyCalendar::Rotation(std::vector<DailyChallenge> challenges) {
  DailyCalendar c;
  c.rotation_ = true;
  c.challenges_ = std::move(challenges);
  return c;
}

std::optional<DailyCalendar> DailyCalendar::FromText(std::string_view text, std::string* error) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("challenges") || !doc["challenges"].is_array()) {
    *error = "the daily file must be an object with a \"challenges\" array";
    return std::nullopt;
  }
  DailyCalendar c;
  c.rotation_ = false;
  for (const auto& entry : doc["challenges"]) {
    if (!entry.is_object() || !entry.contains("date") || !entry["date"].is_string()) {
      *error = "every challenge needs a \"date\" (YYYY-MM-DD)";
      return std::nullopt;
    }
    const auto date = entry["date"].get<std::string>();
    // The added time lets the date-time parser check a bare date. The text must also equal
    // DateText, because For finds entries by comparing those strings.
    const auto parsed = ParseLocalDateTime(date + "T00:00:00Z");
    if (!parsed || parsed->DateText() != date) {
      *error = "\"" + date + "\" is not a date of the form YYYY-MM-DD";
      return std::nullopt;
    }
    auto challenge = ChallengeFromJson(entry, error);
    if (!challenge) {
      *error = date + ": " + *error;
      return std::nullopt;
    }
    c.byDate_.emplace_back(date, std::move(*challenge));
  }
  return c;
}

std::optional<DailyChallenge> DailyCalendar::For(const LocalDateTime& date) const {
  if (rotation_) {
    if (challenges_.empty()) return std::nullopt;
    const auto n = static_cast<std::int64_t>(challenges_.size());
    // The second modulo handles days before 1970: with three challenges, day -1 gives -1, then 2,
    // a valid index. The empty list is ruled out above, since n must not be 0.
    return challenges_[static_cast<std::size_t>(((date.LocalDayNumber() % n) + n) % n)];
  }
  const auto text = date.DateText();
  // If the file repeats a date, its first entry is the one returned.
  for (const auto& [day, challenge] : byDate_) {
    if (day == text) return challenge;
  }
  return std::nullopt;
}

ContentIndex ReadContentIndex(const ContentTree& tree) {
  ContentIndex index;
  if (const auto bytes = tree.Read("content.json")) {
    // With exceptions off, broken JSON yields a discarded value that is no object, so both lists
    // stay empty and get the defaults below.
    const auto doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (doc.is_object() && doc.contains("daily_challenges") && doc["daily_challenges"].is_array()) {
      for (const auto& entry : doc["daily_challenges"]) {
        std::string ignored;
        // Entries with only bundle addresses are skipped here as well, since their path is empty.
        if (auto c = ChallengeFromJson(entry, &ignored); c && !c->path.empty()) index.daily.push_back(*c);
      }
    }
    if (doc.is_object() && doc.contains("monthly_puzzles") && doc["monthly_puzzles"].is_array()) {
      for (const auto& entry : doc["monthly_puzzles"]) {
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
          index.monthly.push_back(entry["id"].get<std::string>());
      }
    }
  }
  // Each list falls back on its own: an index with puzzles but no usable challenge keeps its
  // puzzles.
  if (index.daily.empty()) {
    for (const int id : {1001, 1002, 1003})
      index.daily.push_back({id, "classic", "daily_challenges/daily" + std::to_string(id), {}, {}});
  }
  if (index.monthly.empty()) index.monthly = {"202501", "202502"};
  return index;
}

std::string SeasonOfMonth(int month) {
  // December has to be tested first, or it would fall through to "Fall".
  if (month == 12 || month <= 2) return "Winter";
  if (month <= 5) return "Spring";
  if (month <= 8) return "Summer";
  return "Fall";
}

std::string BuiltInRemoteConfiguration(const ContentIndex& index, int month) {
  // The ordered type writes the keys in the order they are set here.
  nlohmann::ordered_json doc;
  doc["version_android"] = "0.1.0";
  doc["abtest_cohort"] = "_1_0";
  doc["monthly_puzzle"] = index.monthly.empty() ? std::string() : index.monthly.front();
  doc["season"] = SeasonOfMonth(month);
  doc["weeks"] = 12;
  return doc.dump(2) + "\n";
}

// Each factory fills just one of the two lists, so one loop adds nothing. Ids used on several
// dates are repeated.
std::vector<std::int32_t> DailyCalendar::Ids() const {
  std::vector<std::int32_t> out;
  for (const auto& c : challenges_) out.push_back(c.id);
  for (const auto& [day, c] : byDate_) out.push_back(c.id);
  return out;
}

std::set<std::int64_t> KnownPlayableIds(const ContentTree& tree, const ContentIndex& index,
                                        const DailyCalendar& daily) {
  std::set<std::int64_t> ids;
  auto addTrailingNumber = [&](std::string_view name) {
    // At most the last nine digits count, which bounds the id at 999999999. "monthly202501" gives
    // 202501; a name without final digits, or whose number is 0, adds nothing.
    std::size_t digits = 0;
    while (digits < name.size() && digits < 9 &&
           std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits])))
      ++digits;
    if (digits == 0) return;
    std::int64_t id = 0;
    for (const char c : name.substr(name.size() - digits)) id = id * 10 + (c - '0');
    if (id > 0) ids.insert(id);
  };
  std::error_code ec;
  for (const char* platform : {"ios", "android"}) {
    for (auto it = std::filesystem::recursive_directory_iterator(tree.Root() / platform, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) addTrailingNumber(it->path().filename().string());
    }
    // A missing platform folder sets ec and ends the loop; clearing it lets the next folder be
    // scanned afresh.
    ec.clear();
  }
  for (const auto& m : index.monthly) addTrailingNumber(m);
  for (const auto& d : index.daily) ids.insert(d.id);
  for (const auto id : daily.Ids()) ids.insert(id);
  return ids;
}

}  // namespace sprig::server
