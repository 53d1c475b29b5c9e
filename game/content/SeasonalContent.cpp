/*
 * Keeps two values of the remote configuration, the monthly puzzle's id and the season, as text in
 * the player prefs. The remote readers pass their member to a setter that writes and saves at
 * once, and the getters read the store on each call, so there is no copy in memory to keep in
 * step. An absent member leaves the kept value alone, while one of the wrong form replaces it.
 */
#include "game/content/SeasonalContent.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/storage/Files.h"
#include "game/foundation/CustomPlayerPrefs.h"

namespace sprig {

std::string MonthlyPuzzleManager::MonthlyPuzzleId() {
  return CustomPlayerPrefs::GetString(MONTHLY_PUZZLE_TAG, "");
}

void MonthlyPuzzleManager::MonthlyPuzzleId(std::string_view id) {
  CustomPlayerPrefs::SetString(MONTHLY_PUZZLE_TAG, id);
  CustomPlayerPrefs::Save();
}

bool MonthlyPuzzleManager::IsPlainMonthlyId(std::string_view id) {
  // The character is taken as unsigned because std::isalnum is undefined for negative values,
  // which bytes above 127 can be in a plain char.
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void MonthlyPuzzleManager::GetMonthlyPuzzleFromRemote(const nlohmann::json& json) {
  if (!json.is_object()) return;
  auto it = json.find("monthly_puzzle");
  if (it == json.end()) return;
  // A member that is null or otherwise no text stores an empty id, which clears the earlier one.
  MonthlyPuzzleId(it->is_string() ? it->get<std::string>() : std::string());
}

void MonthlyPuzzleManager::Start() {
  if (Instance && Instance.get() != this) {
    // The whole object goes, not just this component. Instance still names the first one, and the
    // check in OnDestroy keeps it so.
    sw::Object::Destroy(object());
    return;
  }
  Instance = sw::Ref<MonthlyPuzzleManager>(this);
}

void MonthlyPuzzleManager::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// These names are also the stored form and the spelling expected from the configuration; after a
// change, seasons already kept would no longer parse and would read as Summer.
const char* SeasonalContentManager::ToString(Season season) {
  switch (season) {
    case Season::Summer:
      return "Summer";
    case Season::Fall:
      return "Fall";
    case Season::Winter:
      return "Winter";
    case Season::Spring:
      return "Spring";
  }
  return "Summer";
}

std::optional<SeasonalContentManager::Season> SeasonalContentManager::ParseSeason(std::string_view name) {
  for (Season s : {Season::Summer, Season::Fall, Season::Winter, Season::Spring}) {
    if (name == ToString(s)) return s;
  }
  return std::nullopt;
}

SeasonalContentManager::Season SeasonalContentManager::CurrentSeason() {
  // A missing key and a text that is no season both end as Summer.
  return ParseSeason(CustomPlayerPrefs::GetString(CurrentSeasonTag, "Summer")).value_or(Season::Summer);
}

void SeasonalContentManager::CurrentSeason(Season season) {
  CustomPlayerPrefs::SetString(CurrentSeasonTag, ToString(season));
  CustomPlayerPrefs::Save();
}

void SeasonalContentManager::GetSeasonFromRemote(const nlohmann::json& json) {
  if (!json.is_object()) return;
  auto it = json.find("season");
  if (it == json.end()) return;
  std::optional<Season> season;
  if (it->is_string()) season = ParseSeason(it->get<std::string>());
  if (!season) sw::Log::Warning("brask error: the configuration's season is no season name; Fall it is");
  // The fallback here is Fall, unlike the getter's Summer: "summer" in lower case does not parse
  // and stores Fall, while a configuration without "season" has already returned above.
  CurrentSeason(season.value_or(Season::Fall));
}

void SeasonalContentManager::Awake() {
  if (Instance && Instance.get() != this) {
    sw::Object::Destroy(object());
    return;
  }
  Instance = sw::Ref<SeasonalContentManager>(this);
}

void SeasonalContentManager::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

}  // namespace sprig
