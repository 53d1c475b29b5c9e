/*
 * Describes the game's stored preference keys in one constant table and looks them up by name. An
 * entry stands either for one exact key or for a family of keys sharing a prefix, and carries the
 * value kind, the owner and the default. Find turns a concrete key into its entry, and DefaultText
 * turns that entry into the text a reader would get for a missing key. The table is separate from
 * the readers, so a default changed in one place must be changed in the other.
 */
#include "game/foundation/PrefKeys.h"

#include <array>

#include "game/foundation/CustomGlobals.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {
namespace {

using CustomGlobals::Configuration;
using F = PrefKeyForm;
using K = PrefKind;
namespace P = PrefKeys;

// The registry. Kinds and defaults are what the owners' readers use.
const std::array<PrefKeyInfo, 39> kRegistry{{
    {.key = P::PUZZLE_SCORE_TAG,
     .form = F::Prefix,
     .kind = K::Int,
     .defaultValue = "0",
     .owner = "progression"},
    {.key = P::PUZZLE_SCORE_TAG_LEGACY,
     .form = F::Prefix,
     .kind = K::Int,
     .defaultValue = "0",
     .legacyTypedForm = true,
     .owner = "progression"},
    {.key = P::RACER_MAX_SCORE_TAG,
     .form = F::Prefix,
     .kind = K::Int,
     .defaultValue = "0",
     .owner = "progression"},
    {.key = P::UNLOCKED_CATEGORIES_TAG, .kind = K::Int, .defaultValue = "7", .owner = "progression"},
    {.key = P::PUZZLES_TO_UNLOCK_TAG, .kind = K::Int, .defaultValue = "5", .owner = "progression"},
    {.key = P::SHOULD_UNLOCK_CATEGORY_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "progression"},
    {.key = P::COLLECTED_KEYS_KEY, .kind = K::Int, .defaultValue = "0", .owner = "progression"},
    // Also read and cleared by the menu when it turns opened worlds into categories.
    {.key = P::LAST_WORLD_UNLOCKED_KEY, .kind = K::Int, .defaultValue = "0", .owner = "progression"},
    {.key = P::SHOULD_PERFORM_UNLOCK_ANIMATION_ON_WORLD_INDEX_KEY,
     .kind = K::Int,
     .defaultValue = "0",
     .owner = "progression"},
    {.key = P::KEY_MUSIC, .kind = K::Bool, .defaultValue = "true", .owner = "settings"},
    {.key = P::KEY_SOUND, .kind = K::Bool, .defaultValue = "true", .owner = "settings"},
    {.key = P::RATE_US_EVENT_COUNT_KEY, .kind = K::Int, .defaultValue = "0", .owner = "settings"},
    {.key = P::TIMES_USER_PRESSED_DISCARD_TAG, .kind = K::Int, .defaultValue = "0", .owner = "settings"},
    {.key = P::DID_USER_PRESS_ACCEPT_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "settings"},
    {.key = P::KEY_LOCALIZATION_JSON_VERSION, .kind = K::Int, .defaultValue = "-1", .owner = "localization"},
    {.key = P::COMPLETED_CHALLENGES_ID_TAG, .kind = K::Text, .defaultValue = "", .owner = "content"},
    {.key = P::PREVIOUS_DAILY_CHALLENGE_ID_TAG, .kind = K::Int, .defaultValue = "0", .owner = "content"},
    {.key = P::MONTHLY_PUZZLE_TAG, .kind = K::Text, .defaultValue = "", .owner = "content"},
    {.key = P::CURRENT_SEASON_TAG, .kind = K::Text, .defaultValue = "Summer", .owner = "content"},
    {.key = P::CURRENT_PAGE_INDEX_TAG, .kind = K::Int, .defaultValue = "0", .owner = "menu"},
    {.key = P::CURRENT_WORLD_INDEX_TAG, .kind = K::Int, .writtenOnly = true, .owner = "menu"},
    {.key = P::IS_UPDATE_POPUP_SEEN_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "menu"},
    {.key = P::SHOULD_PROMPT_UPDATE_POPUP_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "menu"},
    {.key = P::IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG,
     .kind = K::Bool,
     .defaultValue = "false",
     .owner = "menu"},
    {.key = P::COHORT_KEY, .kind = K::Int, .defaultValue = "0", .owner = "app"},
    {.key = P::IS_USER_LOGGED_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "api"},
    {.key = P::UID_TAG, .kind = K::Text, .defaultValue = "", .credential = true, .owner = "api"},
    {.key = P::EMAIL_TAG, .kind = K::Text, .defaultValue = "", .owner = "api"},
    {.key = P::ACCESS_TOKEN_TAG, .kind = K::Text, .defaultValue = "", .credential = true, .owner = "api"},
    {.key = P::REFRESH_TOKEN_TAG, .kind = K::Text, .defaultValue = "", .credential = true, .owner = "api"},
    {.key = P::EMAIL_COLLECTION_TAG, .kind = K::Int, .defaultValue = "0", .owner = "api"},
    {.key = P::ACCOUNT_CHANGE_PENDING_TAG, .kind = K::Bool, .defaultValue = "false", .owner = "content"},
    {.key = P::DEBUG_UNLOCK_WORLDS, .kind = K::Bool, .defaultValue = "false", .owner = "app"},
    {.key = P::DEBUG_SIMULATE_MANY_DCS, .kind = K::Bool, .defaultValue = "false", .owner = "app"},
    {.key = P::DEBUG_FORCE_DEV_ANALYTICS, .kind = K::Bool, .defaultValue = "false", .owner = "app"},
    {.key = P::DEBUG_SET_USE_TEST_BUNDLES,
     .kind = K::Bool,
     .defaultSwitch = &Configuration::IS_DEV_ENVIRONMENT,
     .owner = "app"},
    {.key = P::DEBUG_SET_USE_EDGE_APIS,
     .kind = K::Bool,
     .defaultSwitch = &Configuration::USE_OSTREL_EDGE,
     .owner = "app"},
    {.key = P::DEBUG_FORCE_COHORT, .kind = K::Text, .defaultValue = "UNSET", .owner = "app"},
    {.key = P::DEBUG_USER_NAME, .kind = K::Text, .defaultValue = "", .owner = "app"},
}};

// "Normal_00042": a type name, "_" and something after it.
bool HasTypedForm(std::string_view rest) {
  // The split is at the first underscore, so whatever follows may contain more of them. "Normal_"
  // fails because nothing comes after the underscore, and "00042" fails because it has none. The
  // part before it must be a name that ParsePuzzleType accepts.
  size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos || underscore + 1 >= rest.size()) return false;
  return ParsePuzzleType(rest.substr(0, underscore)).has_value();
}

}  // namespace

// The span views the static table, so it stays valid while the program runs and keeps the table's
// order.
std::span<const PrefKeyInfo> PrefKeyRegistry::Entries() {
  return kRegistry;
}

// Looks for an exact entry first and tries prefixes only when there is none, so a key with its own
// entry is never claimed by a family whose prefix it happens to begin with. Returns null for a key
// that matches nothing; otherwise the pointer refers to the static table and must not be freed.
const PrefKeyInfo* PrefKeyRegistry::Find(std::string_view key) {
  for (const PrefKeyInfo& e : kRegistry) {
    if (e.form == PrefKeyForm::Exact && e.key == key) return &e;
  }
  const PrefKeyInfo* best = nullptr;
  for (const PrefKeyInfo& e : kRegistry) {
    // The key must be longer than the prefix: a bare prefix with nothing after it names no stored
    // value and does not match.
    if (e.form != PrefKeyForm::Prefix || key.size() <= e.key.size() || !key.starts_with(e.key)) continue;
    // Both sides must agree: a legacy entry takes only remainders such as "Normal_00042", and
    // other prefix entries take only remainders without that form, such as "00042". This tells
    // families apart even where their prefixes overlap.
    if (e.legacyTypedForm != HasTypedForm(key.substr(e.key.size()))) continue;
    // The longest matching prefix wins, whatever the order of the table; between equal lengths the
    // earlier entry stays.
    if (!best || e.key.size() > best->key.size()) best = &e;
  }
  return best;
}

// An absent result means the entry has no default because it is marked as written only. That
// differs from an empty text, which is a real default, so callers should test for presence and not
// for emptiness.
std::optional<std::string> PrefKeyRegistry::DefaultText(const PrefKeyInfo& entry) {
  if (entry.writtenOnly) return std::nullopt;
  // The switch is read through its pointer at call time, so a build switch pinned by a test shows
  // up here too. It takes precedence over defaultValue, and its texts match the stored form of
  // booleans.
  if (entry.defaultSwitch) return std::string(*entry.defaultSwitch ? "true" : "false");
  return std::string(entry.defaultValue);
}

}  // namespace sprig
