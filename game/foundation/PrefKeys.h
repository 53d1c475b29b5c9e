#pragma once
// Every key the game keeps in the key-value store, and the registry that lists
// them with the kind of value, the default their readers pass and the
// subsystem that owns their meaning (PrefKeys.cpp holds the table). A feature
// that needs a new key picks a name that matches no entry (the progression
// tests check that no two entries collide) and adds it to the table.
//
// A puzzle id is the puzzle's identifier in its text form; a type name is a
// PuzzleType member name ("Normal" ...).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sprig {

namespace PrefKeys {

// progression: scores and completion records (+ puzzle id)
inline constexpr std::string_view PUZZLE_SCORE_TAG = "PUZZLE_SCORE_TAG_";
// progression: the score as earlier releases stored it (+ type name + "_" + puzzle id), read only
inline constexpr std::string_view PUZZLE_SCORE_TAG_LEGACY = "PUZZLE_SCORE_TAG_";
inline constexpr std::string_view RACER_MAX_SCORE_TAG = "RACER_MAX_SCORE_TAG_";
// progression: categories, worlds and keys
inline constexpr std::string_view UNLOCKED_CATEGORIES_TAG = "UNLOCKED_CATEGORIES_TAG";
inline constexpr std::string_view PUZZLES_TO_UNLOCK_TAG = "PUZZLES_TO_UNLOCK_TAG";
inline constexpr std::string_view SHOULD_UNLOCK_CATEGORY_TAG = "SHOULD_UNLOCK_CATEGORY_TAG";
inline constexpr std::string_view COLLECTED_KEYS_KEY = "CollectedKeysKey";
inline constexpr std::string_view LAST_WORLD_UNLOCKED_KEY = "LastWorldUnlockedKey";
inline constexpr std::string_view SHOULD_PERFORM_UNLOCK_ANIMATION_ON_WORLD_INDEX_KEY =
    "ShouldPerformUnlockAnimationOnWorldIndexKey";
// settings
inline constexpr std::string_view KEY_MUSIC = "is_music_on";
inline constexpr std::string_view KEY_SOUND = "is_sound_on";
inline constexpr std::string_view RATE_US_EVENT_COUNT_KEY = "rate_us_event_count";
inline constexpr std::string_view TIMES_USER_PRESSED_DISCARD_TAG = "TIMES_USER_PRESSED_DISCARD_TAG";
inline constexpr std::string_view DID_USER_PRESS_ACCEPT_TAG = "DID_USER_PRESS_ACCEPT_TAG";
// localization
inline constexpr std::string_view KEY_LOCALIZATION_JSON_VERSION = "LOCALIZATION_JSON_VERSION";
// content
inline constexpr std::string_view COMPLETED_CHALLENGES_ID_TAG = "COMPLETED_CHALLENGES_ID_TAG";
inline constexpr std::string_view PREVIOUS_DAILY_CHALLENGE_ID_TAG = "PREVIOUS_DAILY_CHALLENGE_ID_TAG";
inline constexpr std::string_view MONTHLY_PUZZLE_TAG = "MONTHLY_PUZZLE_TAG";
inline constexpr std::string_view CURRENT_SEASON_TAG = "CurrentSeasonTag";
// menu
inline constexpr std::string_view CURRENT_PAGE_INDEX_TAG = "CURRENT_PAGE_INDEX_TAG";
inline constexpr std::string_view CURRENT_WORLD_INDEX_TAG = "CURRENT_WORLD_INDEX_TAG";
inline constexpr std::string_view IS_UPDATE_POPUP_SEEN_TAG = "IS_UPDATE_POPUP_SEEN_TAG";
inline constexpr std::string_view SHOULD_PROMPT_UPDATE_POPUP_TAG = "SHOULD_PROMPT_UPDATE_POPUP_TAG";
inline constexpr std::string_view IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG =
    "IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG";
// app
inline constexpr std::string_view COHORT_KEY = "COHORT_KEY";
// api: the stored session
inline constexpr std::string_view IS_USER_LOGGED_TAG = "IsUserLoggedTag";
inline constexpr std::string_view UID_TAG = "UidTag";
inline constexpr std::string_view EMAIL_TAG = "EmailTag";
inline constexpr std::string_view ACCESS_TOKEN_TAG = "AccessTokenTag";
inline constexpr std::string_view REFRESH_TOKEN_TAG = "RefreshTokenTag";
inline constexpr std::string_view EMAIL_COLLECTION_TAG = "EMAIL_COLLECTION_TAG";
// content: a login whose account's scores have not arrived yet (AccountProgress)
inline constexpr std::string_view ACCOUNT_CHANGE_PENDING_TAG = "ACCOUNT_CHANGE_PENDING_TAG";
// app: debug switches (see CustomGlobals::Configuration) and the secret room
inline constexpr std::string_view DEBUG_UNLOCK_WORLDS = "DEBUG_unlock_worlds";
inline constexpr std::string_view DEBUG_SIMULATE_MANY_DCS = "DEBUG_simulate_many_dcs";
inline constexpr std::string_view DEBUG_FORCE_DEV_ANALYTICS = "DEBUG_force_dev_analytics";
inline constexpr std::string_view DEBUG_SET_USE_TEST_BUNDLES = "DEBUG_set_use_test_bundles";
inline constexpr std::string_view DEBUG_SET_USE_EDGE_APIS = "DEBUG_set_use_edge_apis";
inline constexpr std::string_view DEBUG_FORCE_COHORT = "DEBUG_force_cohort";
inline constexpr std::string_view DEBUG_USER_NAME = "DEBUG_user_name";

}  // namespace PrefKeys

enum class PrefKind { Int, Float, Text, Bool };
enum class PrefKeyForm {
  Exact,   // the key is the text itself
  Prefix,  // the key is the text followed by a puzzle id (or a type name and an id)
};

struct PrefKeyInfo {
  std::string_view key;
  PrefKeyForm form = PrefKeyForm::Exact;
  PrefKind kind = PrefKind::Int;
  // The default readers pass, in its stored text form ("7", "true", "Summer");
  // empty for an empty text.
  std::string_view defaultValue;
  // When set, the default is this build switch instead ("true" or "false").
  const bool* defaultSwitch = nullptr;
  // Written only: no reader, so no default.
  bool writtenOnly = false;
  // Kept in the credential store; a value found in the key-value store is moved there.
  bool credential = false;
  // For a prefix entry: the pattern continues with the type name and "_" (read only).
  bool legacyTypedForm = false;
  std::string_view owner;  // the subsystem that owns the key's meaning (progression, settings, app ...)
};

class PrefKeyRegistry {
 public:
  static std::span<const PrefKeyInfo> Entries();
  // The entry a stored key belongs to: the exact entry, else the prefix entry it starts with.
  static const PrefKeyInfo* Find(std::string_view key);
  // The default of a registered key as stored text, with a build-switch default resolved.
  // Nothing for unknown or written-only keys.
  static std::optional<std::string> DefaultText(const PrefKeyInfo& entry);
};

}  // namespace sprig
