#pragma once
// The downloadable word list: the names of the hidden objects shown in the
// puzzle's tray, which the content backend can update without a new release.
//
// Once per run, when its object starts (and unless the automated-test switch
// is on), the manager checks the connection and asks the configured word-list
// address (AppConfig: PROD_ or DEV_SW_LOCALIZATION_JSON, by the test-content
// debug switch) with the version it holds. The backend answers either the
// JSON text "updated" (the list is current) or a new list, which is kept in the
// documents folder as sw_localizations.json, its version under
// "LOCALIZATION_JSON_VERSION". Like every request of the start, the download
// has ConnectionUtils::START_UP_TIME_LIMIT seconds: a server that never answers
// is given up (logged) and the list the player has stays.
//
// Words come from that downloaded list when there is one (a stored version of
// 0 or more and a file that reads as a list with "words"); otherwise from the
// list that ships in the package (Text/sw_localizations.json, the same
// document the content server serves), so that a first start without a
// connection still shows each language's names. Without either, a word shows
// its key. Each list is read once, at its first lookup, and kept (a failed read
// too: it is logged once and not retried); the cache is read again after the
// manager starts anew or the version is reset, so a list that arrives later is
// used from the next start on.
//
// The list: {"version": 3, "words": {"kite": {"en": "kite", "es": "cometa"}, ...}}

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"

namespace sprig {

class SprigwellsLocalizationManager : public sw::Component {
 public:
  static constexpr std::string_view LOCALIZATION_JSON_NAME = "sw_localizations.json";
  // The list that ships with the game, inside the package folder.
  static constexpr std::string_view PACKAGED_LIST_PATH = "Text/sw_localizations.json";
  // The answer that means "your list is current": the JSON string "updated", quotes included.
  static constexpr std::string_view UP_TO_DATE_ANSWER = "\"updated\"";

  const char* kind() const override { return "SprigwellsLocalizationManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The shared instance: the one whose object started first; one is made on a
  // scene object "SprigwellsLocalizationManager" that survives scene changes
  // when there is none.
  static SprigwellsLocalizationManager& GetInstance();

  // The word for `key` in the device language, or `key`.
  std::string GetLocalizedWord(std::string_view key);
  // Forgets the list's version (the tester room, after deleting downloaded content);
  // words come from the packaged list again.
  static void ResetJsonVersion();
  // The stored version of the list, -1 for none.
  static int32_t GetLocalJsonVersion();
  // The configured word-list address followed by `version` in decimal.
  static std::string WordListUrl(int64_t version);

  // Asks for a newer list and keeps it (normally started by the manager itself).
  sw::Routine DownloadLocalizationJson();

  // Version of the list as this run knows it.
  int64_t jsonVersion = -1;

  // Word key -> language code -> name.
  using Words = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
  // The "words" of a list document; nothing when the text is not a word list.
  // Languages whose entry is not an object are left out; a name that is not a
  // text is kept as its JSON text.
  static std::optional<Words> ParseWordList(std::string_view text);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // One list as read: its "words", or nothing when it could not be read (already logged).
  using List = std::optional<Words>;
  // Reads and parses a list; failures are logged once here, never at later lookups.
  static List ReadList(const sw::Result<std::filesystem::path>& path, std::string_view what);
  // The words of this run: the downloaded list, else the packaged one; null when neither reads.
  const Words* CurrentWords();

  // The words of this run, chosen and read at the first lookup (a failed read stays
  // remembered, so it is logged once); read again after a new start or a version reset.
  std::optional<List> words_;
};

}  // namespace sprig
