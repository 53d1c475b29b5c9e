/*
 * Keeps the word list up to date and answers word lookups from it. Start launches a download that
 * writes the new file first and its version preference second; CurrentWords later uses that stored
 * version to decide whether the downloaded file is opened at all. The words are cached at the
 * first lookup, so a download that finishes afterwards changes the file but not the answers
 * already being given. The static functions reach the live component through the reference in
 * Shared(), which may be empty.
 */
#include "game/localization/SprigwellsLocalizationManager.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

// The one slot for the shared manager, created on first use so that it does not depend on the
// order of static initialization. Returned by reference because Awake, Start and OnDestroy assign
// to it.
sw::Ref<SprigwellsLocalizationManager>& Shared() {
  static sw::Ref<SprigwellsLocalizationManager> shared;
  return shared;
}

// Strings are taken out directly because dump() would keep their quotes; other values become JSON
// text, so 5 gives "5" and true gives "true".
std::string TextOf(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void SprigwellsLocalizationManager::Awake() {
  // Claims the slot only while it is free; Start claims it unconditionally.
  if (!Shared()) Shared() = this;
}

void SprigwellsLocalizationManager::Start() {
  Shared() = this;
  words_.reset();
  // Leaves only after the slot is claimed and the cache dropped, so lookups still work from the
  // stored lists when nothing is downloaded.
  if (CustomGlobals::Configuration::AT_ENABLED) return;
  // Run by this manager: gone with it, the check never calls back.
  ConnectionUtils::PerformWithConnection(
      *this, [this] { StartRoutine(DownloadLocalizationJson()); }, [] {});
}

void SprigwellsLocalizationManager::OnDestroy() {
  // Another manager may hold the slot by now; its reference must survive the end of this one.
  if (Shared().get() == this) Shared().reset();
}

void SprigwellsLocalizationManager::Dump(sw::DumpFields& out) const {
  out.Add("jsonVersion", jsonVersion);
  // Looks at the outer optional only: true means a lookup has tried to read the lists, even when
  // neither could be read.
  out.Add("wordsCached", words_.has_value());
}

SprigwellsLocalizationManager& SprigwellsLocalizationManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("SprigwellsLocalizationManager");
    sw::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<SprigwellsLocalizationManager>();
  }
  // Relies on Awake having filled the slot by the time AddComponent returns; Start alone could
  // come too late for this dereference.
  return *Shared();
}

int32_t SprigwellsLocalizationManager::GetLocalJsonVersion() {
  return CustomPlayerPrefs::GetInt(PrefKeys::KEY_LOCALIZATION_JSON_VERSION, -1);
}

void SprigwellsLocalizationManager::ResetJsonVersion() {
  CustomPlayerPrefs::SetInt(PrefKeys::KEY_LOCALIZATION_JSON_VERSION, -1);
  CustomPlayerPrefs::Save();
  // Works without a live manager, when only the preference changes. The file is not deleted here:
  // the stored -1 is what makes CurrentWords pass it over.
  if (SprigwellsLocalizationManager* manager = Shared().get()) manager->words_.reset();
}

std::string SprigwellsLocalizationManager::WordListUrl(int64_t version) {
  const AppConfig& config = AppConfig::Get();
  const std::string& base = CustomGlobals::Configuration::DEBUG_GetUseTestBundles()
                                ? config.devSwLocalizationJson
                                : config.prodSwLocalizationJson;
  // With version 3 the address ends in "3"; a player without a downloaded list sends "-1".
  return base + std::to_string(version);
}

sw::Routine SprigwellsLocalizationManager::DownloadLocalizationJson() {
  jsonVersion = GetLocalJsonVersion();
  sw::Log::Info("Localization file - current version is {}", jsonVersion);
  // A configured address, but one from outside the package: only the web.
  std::shared_ptr<sw::HttpRequest> request =
      sw::HttpClient::Shared().Send({.url = WordListUrl(jsonVersion), .webOnly = true});
  bool timedOut = false;
  // The routine is suspended here until the answer or the limit; timedOut separates the two kinds
  // of failure for the log below.
  co_await sw::AwaitWithin(request, ConnectionUtils::START_UP_TIME_LIMIT, timedOut);

  bool kept = false;
  if (request->Succeeded() && request->Text() != UP_TO_DATE_ANSWER) {
    // A body that is no word list (an error page answered with 200, a cut-off
    // transfer) must not replace the list the player has.
    const nlohmann::json list = nlohmann::json::parse(request->Text(), nullptr, false);
    // The up-to-date answer is compared exactly. With an extra line break it would get here, parse
    // as a JSON string, fail the object test and leave the local file alone.
    auto path = AppServices::Folders().DocumentPath(LOCALIZATION_JSON_NAME);
    // Parsing runs with exceptions off, so malformed text gives a discarded value, which is no
    // object and is rejected here as well.
    if (!list.is_object()) {
      sw::Log::Error(
          "brask error: Localization file - the answer is not a word list; the local file is kept");
    } else if (!path) {
      sw::Log::Error("brask error: Localization file - {}", path.error());
    } else if (sw::Status written = sw::files::WriteFileAtomic(path.value(), request->Text()); !written) {
      sw::Log::Error("brask error: Localization file - {}", written.error());
    } else {
      kept = true;
      const auto version = list.find("version");
      // The preference holds 32 bits, so a version such as 3000000000 is not taken over. The file
      // is already written at this point; only jsonVersion keeps its earlier value.
      if (version != list.end() && version->is_number_integer() &&
          version->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          version->get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
        jsonVersion = version->get<int64_t>();
        sw::Log::Info("Localization file - new version is {}", jsonVersion);
      }
    }
  } else if (!request->Succeeded()) {
    if (timedOut) {
      sw::Log::Warning("Localization file - request failed: no answer within {} s",
                       ConnectionUtils::START_UP_TIME_LIMIT);
    } else {
      sw::Log::Warning("Localization file - request failed: {}", request->Error());
    }
  }
  if (!kept) sw::Log::Info("Localization file - the file is already up to date");
  // Reached on every outcome; without a new version it writes back the value read at the start.
  // Storing after the file write means that an interruption between the two leaves the old
  // version, and the next start asks again.
  CustomPlayerPrefs::SetInt(PrefKeys::KEY_LOCALIZATION_JSON_VERSION, static_cast<int32_t>(jsonVersion));
  CustomPlayerPrefs::Save();
}

SprigwellsLocalizationManager::List SprigwellsLocalizationManager::ReadList(
    const sw::Result<std::filesystem::path>& path, std::string_view what) {
  // A path error is turned into a read error, so one branch below logs both.
  auto text =
      path ? sw::files::ReadTextFile(path.value()) : sw::Result<std::string>(sw::MakeError(path.error()));
  if (!text) {
    sw::Log::Error("brask error: Localization file - the {} cannot be read: {}", what, text.error());
    return std::nullopt;
  }
  List list = ParseWordList(text.value());
  if (!list) sw::Log::Error("brask error: Localization file - the {} is not a word list", what);
  return list;
}

std::optional<SprigwellsLocalizationManager::Words> SprigwellsLocalizationManager::ParseWordList(
    std::string_view text) {
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  const auto found = list.is_object() ? list.find("words") : list.end();
  // The object test comes first because the iterator comparison means something only for an
  // object.
  if (!list.is_object() || found == list.end() || !found->is_object()) return std::nullopt;
  Words words;
  for (const auto& [word, languages] : found->items()) {
    if (!languages.is_object()) continue;
    // The entry for a word is created by its first language, so a word with an empty object is
    // left out altogether.
    for (const auto& [language, value] : languages.items()) words[word][language] = TextOf(value);
  }
  return words;
}

const SprigwellsLocalizationManager::Words* SprigwellsLocalizationManager::CurrentWords() {
  if (!words_) {
    List list;
    // A downloaded list wins once there is one (it was stored with its version).
    if (GetLocalJsonVersion() >= 0) {
      list = ReadList(AppServices::Folders().DocumentPath(LOCALIZATION_JSON_NAME), "downloaded word list");
    }
    if (!list) list = ReadList(AppServices::Folders().PackagePath(PACKAGED_LIST_PATH), "packaged word list");
    words_ = std::move(list);
  }
  // The outer optional says "already tried", the inner one "has words". The pointer leads into
  // words_ and is valid only until Start or ResetJsonVersion clears it.
  return *words_ ? &**words_ : nullptr;
}

std::string SprigwellsLocalizationManager::GetLocalizedWord(std::string_view key) {
  const Words* words = CurrentWords();
  if (!words) return std::string(key);
  const auto word = words->find(key);
  if (word == words->end()) return std::string(key);
  // Only the exact device language counts, with no step to English: a word with "en" and "es"
  // shows its key on a device set to "fr".
  const auto text = word->second.find(LocalizationHelper::GetLanguage());
  return text == word->second.end() ? std::string(key) : text->second;
}

}  // namespace sprig
