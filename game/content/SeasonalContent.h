#pragma once
// Two values of the remote configuration that steer content without an app
// update: the id of the monthly puzzle (the menu's monthly banner) and the
// current season (which puzzles of the "Seasonal" category come first). Both
// are kept in the store, so the last known values also serve when the
// configuration cannot be fetched. The remote configuration hands the document
// to GetMonthlyPuzzleFromRemote, then to GetSeasonFromRemote.
//
//   MonthlyPuzzleManager::MonthlyPuzzleId();              // "" when there is none
//   SeasonalContentManager::CurrentSeason();              // Season::Summer before any configuration

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sprig {

class MonthlyPuzzleManager : public sw::Component {
 public:
  static constexpr const char* MONTHLY_PUZZLE_TAG = "MONTHLY_PUZZLE_TAG";

  const char* kind() const override { return "MonthlyPuzzleManager"; }

  static inline sw::Ref<MonthlyPuzzleManager> Instance;

  static std::string MonthlyPuzzleId();
  static void MonthlyPuzzleId(std::string_view id);
  // MonthlyPuzzleId = the document's "monthly_puzzle" (null or another type: empty, no banner).
  static void GetMonthlyPuzzleFromRemote(const nlohmann::json& json);
  // Whether an id may become a file name and a server path: letters and digits only.
  static bool IsPlainMonthlyId(std::string_view id);

 protected:
  void Start() override;
  void OnDestroy() override;
};

class SeasonalContentManager : public sw::Component {
 public:
  enum class Season : int32_t { Summer = 0, Fall = 1, Winter = 2, Spring = 3 };
  static constexpr const char* CurrentSeasonTag = "CurrentSeasonTag";

  const char* kind() const override { return "SeasonalContentManager"; }

  static inline sw::Ref<SeasonalContentManager> Instance;

  // The stored season; a stored text that is no season name reads as Summer.
  static Season CurrentSeason();
  static void CurrentSeason(Season season);
  // CurrentSeason = the document's "season", or Fall when it is no text or no season name
  // (names are exact: "Winter", never "winter"). A document without "season" changes nothing.
  static void GetSeasonFromRemote(const nlohmann::json& json);

  static const char* ToString(Season season);
  static std::optional<Season> ParseSeason(std::string_view name);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sprig
