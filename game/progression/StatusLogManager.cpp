/*
 * Gathers cohort, login, progression, score and sound state as text entries and writes them to one
 * JSON file when something differs. Start launches a routine that calls SaveData at intervals, and
 * SaveNow calls the same method at once on the shared instance. SaveData passes each value through
 * SetLog, which sets isDirty only for a new or changed entry. That mark decides whether the file
 * is written, and only a successful write clears it.
 */
#include "game/progression/StatusLogManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/progression/Progression.h"
#include "game/progression/ProgressionUtils.h"

namespace sprig {
namespace {

std::string TrueFalse(bool value) {
  return value ? "True" : "False";
}

// Entry names that would carry a secret or a personal address.
bool IsForbiddenName(std::string_view name) {
  // Lower case and the removal of "_" and "-" let one word list catch spellings such as
  // "Access_Token" or "E-Mail". The words match anywhere in the name, so "tokens_left" is refused
  // as well.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  lower.erase(std::remove_if(lower.begin(), lower.end(), [](char c) { return c == '_' || c == '-'; }),
              lower.end());
  for (std::string_view word : {"token", "password", "email", "secret", "jwt"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

// "id=stars" for every stored score, by id; the older typed keys are left out.
std::string Scores() {
  // Sorting by id makes equal scores give equal text, for example "00007=3;00042=1", whatever
  // order the store lists its keys in. A shifting order would look like a change to SetLog and
  // rewrite the file.
  std::map<std::string, int32_t> byId;
  const std::string prefix(PrefKeys::PUZZLE_SCORE_TAG);
  for (const std::string& key : sw::KeyValueStore::Shared().Keys(prefix)) {
    const std::string id = key.substr(prefix.size());
    // The older keys begin with the same prefix: "PUZZLE_SCORE_TAG_Normal_00042" leaves
    // "Normal_00042", which the underscore gives away, while a current key leaves just "00042".
    if (id.empty() || id.find('_') != std::string::npos) continue;
    byId[id] = CustomPlayerPrefs::GetInt(key, 0);
  }
  std::string out;
  for (const auto& [id, stars] : byId) {
    if (!out.empty()) out += ';';
    out += id + "=" + std::to_string(stars);
  }
  return out;
}

}  // namespace

Cohort StatusLogManager::StoredCohort() {
  const Cohort forced = CustomGlobals::Configuration::DEBUG_GetForceCohort();
  if (forced != Cohort::UNSET) return forced;
  const int32_t stored = CustomPlayerPrefs::GetInt(PrefKeys::COHORT_KEY, 0);
  // The stored number is matched against the known cohorts instead of being cast, so a value that
  // belongs to none of them reads as UNSET.
  for (Cohort c : AllCohorts()) {
    if (static_cast<int32_t>(c) == stored) return c;
  }
  return Cohort::UNSET;
}

void StatusLogManager::Awake() {
  if (!instance_.get()) instance_ = sw::Ref<StatusLogManager>(this);
}

void StatusLogManager::OnDestroy() {
  // Only the registered component clears the reference; the end of another one leaves the shared
  // instance in place.
  if (instance_.get() == this) instance_ = {};
}

void StatusLogManager::Start() {
  StartRoutine(Schedule());
}

sw::Routine StatusLogManager::Schedule() {
  // Real time, so that a paused puzzle does not hold the snapshots back.
  co_await sw::WaitSecondsRealtime{startAfterSeconds};
  // With the default fields the snapshots fall about 2, 12 and 22 seconds after Start.
  // repeatEverySeconds is read again on each pass, so a changed value applies from the next wait.
  for (;;) {
    SaveData();
    co_await sw::WaitSecondsRealtime{repeatEverySeconds};
  }
}

StatusLogManager& StatusLogManager::GetInstance() {
  if (!instance_.get()) {
    sw::Object* holder = sw::Object::Create("StatusLogManager");
    // The holder has to outlive scene changes, or the entries, the dirty mark and the running
    // schedule would go with the scene.
    sw::Object::DontDestroyOnLoad(holder);
    instance_ = sw::Ref<StatusLogManager>(holder->AddComponent<StatusLogManager>());
  }
  return *instance_.get();
}

void StatusLogManager::SaveNow() {
  GetInstance().SaveData();
}

void StatusLogManager::SetLog(std::string_view propertyName, std::string_view propertyValue) {
  if (IsForbiddenName(propertyName)) {
    sw::Log::Warning("status log: the entry \"{}\" is not kept (secrets stay out of the file)",
                     sw::files::PrintableName(propertyName));
    return;
  }
  for (auto& [name, value] : logs) {
    if (name != propertyName) continue;
    // Returning here leaves isDirty as it was, so a change still waiting after a failed write is
    // not forgotten.
    if (value == propertyValue) return;
    value = std::string(propertyValue);
    isDirty = true;
    return;
  }
  logs.emplace_back(std::string(propertyName), std::string(propertyValue));
  isDirty = true;
}

void StatusLogManager::SaveData() {
  const Cohort cohort = cohortSource ? cohortSource() : StoredCohort();
  const bool logged = isUserLoggedSource ? isUserLoggedSource()
                                         : CustomPlayerPrefs::GetBool(PrefKeys::IS_USER_LOGGED_TAG, false);
  SetLog("cohort", ToString(cohort));
  SetLog("is_user_logged", TrueFalse(logged));
  SetLog("unlocked_worlds", std::to_string(Progression::Helper::GetNumberOfUnlockedWorlds()));
  SetLog("current_page", std::to_string(CustomPlayerPrefs::GetInt(PrefKeys::CURRENT_PAGE_INDEX_TAG, 0)));
  SetLog("should_perform_unlock_animation_on_world_index",
         std::to_string(Progression::Helper::ShouldPerformUnlockAnimationOnWorldIndex()));
  SetLog("unlocked_categories", std::to_string(ProgressionUtils::UnlockedCategories()));
  SetLog("puzzles_to_unlock", std::to_string(ProgressionUtils::PuzzlesToUnlock()));
  SetLog("collected_keys", std::to_string(Progression::Helper::CollectedKeys()));
  SetLog("scores", Scores());
  SetLog("music_on", TrueFalse(CustomPlayerPrefs::GetBool(PrefKeys::KEY_MUSIC, true)));
  SetLog("sound_on", TrueFalse(CustomPlayerPrefs::GetBool(PrefKeys::KEY_SOUND, true)));
  // On a component's first snapshot the entries are new, so the mark is set and the file is
  // written even if the state equals that of the last run.
  if (!isDirty) return;
  // Without the services there is no folder to ask for. The mark stays set, so a later snapshot
  // writes the entries.
  if (!AppServices::installed()) return;

  // The ordered variant keeps insertion order, which is the order of the SetLog calls; the plain
  // json type would sort the names.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [name, value] : logs) doc[name] = value;
  auto path = AppServices::Folders().DocumentPath(FILE_NAME);
  // A failed path lookup is turned into a Status, so that it shares the error branch below with a
  // failed write.
  sw::Status written =
      path ? sw::files::WriteFileAtomic(*path, doc.dump(2) + "\n") : sw::Status(sw::MakeError(path.error()));
  if (!written) {
    // The dirty mark stays, so the next snapshot tries again.
    sw::Log::Error("brask error: the status log cannot be written: {}", written.error());
    return;
  }
  isDirty = false;
  ++writes_;
}

void StatusLogManager::Dump(sw::DumpFields& out) const {
  out.Add("isDirty", isDirty);
  out.Add("writes", writes_);
  out.Add("entries", logs.size());
}

}  // namespace sprig
