/*
 * Stores puzzle results as integers in CustomPlayerPrefs under keys built from the puzzle id, and
 * reconciles them with the scores the backend reports. A merge first turns the answer into a map
 * by formatted id, then walks the catalogue and stores the server's score, starts a send of the
 * local one, or leaves the puzzle alone. The reset and the merge both end by saving the store and
 * then raising onScoresChanged, so listeners read finished values; the single setters do neither.
 */
#include "game/progression/StarSystemManager.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/progression/CatalogueView.h"

namespace sprig {
namespace {

// The integer of a JSON value, when it is an integer that fits in 64 bits.
std::optional<int64_t> IntegerOf(const nlohmann::json& v) {
  // The library answers true to is_number_integer() for unsigned values too, and its parser stores
  // non-negative integers as unsigned. So -3 leaves here, while 12 goes through the range check
  // below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(u);
  }
  return std::nullopt;
}

// The server's scores by formatted id; the first element for an id wins.
std::unordered_map<std::string, int32_t> RemoteScores(const nlohmann::json& data) {
  std::unordered_map<std::string, int32_t> out;
  out.reserve(data.size());
  for (const auto& element : data) {
    if (!element.is_object()) continue;
    auto attributes = element.find("attributes");
    if (attributes == element.end() || !attributes->is_object()) continue;
    auto id = attributes->find("playableId");
    auto value = attributes->find("value");
    if (id == attributes->end() || value == attributes->end()) continue;
    auto idNumber = IntegerOf(*id);
    auto score = IntegerOf(*value);
    if (!idNumber || !score) continue;
    // The range is checked before the narrowing cast; 4294967299 would otherwise wrap and pass for
    // a score of 3.
    if (*score < std::numeric_limits<int32_t>::min() || *score > std::numeric_limits<int32_t>::max())
      continue;
    // An element skipped above does not claim its id, so a later valid element for the same puzzle
    // still counts.
    out.try_emplace(FormatPlayableId(*idNumber), static_cast<int32_t>(*score));
  }
  return out;
}

}  // namespace

std::string LegacyScoreKey(PuzzleType type, std::string_view id) {
  return fmt::format("{}{}_{}", PrefKeys::PUZZLE_SCORE_TAG_LEGACY, ToString(type), id);
}

std::string ScoreKey(std::string_view id) {
  return std::string(PrefKeys::PUZZLE_SCORE_TAG).append(id);
}

std::string FormatPlayableId(int64_t playableId) {
  // Five is a minimum width, not a limit: 42 becomes "00042" and 123456 stays "123456". The merge
  // looks up app_uid in this form, so a change of padding would stop matches.
  return fmt::format("{:05d}", playableId);
}

void StarSystemManager::Awake() {
  if (instance_ && instance_.get() != this) {
    sw::Object::Destroy(object());
    return;
  }
  instance_ = this;
}

void StarSystemManager::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here, and must not clear the reference to
  // the first instance.
  if (instance_.get() == this) instance_.reset();
}

void StarSystemManager::SetScore(std::string_view id, int32_t score) {
  CustomPlayerPrefs::SetInt(ScoreKey(id), score);
}

int32_t StarSystemManager::GetScore(std::string_view id) {
  return CustomPlayerPrefs::GetInt(ScoreKey(id), 0);
}

int32_t StarSystemManager::GetScoreLegacy(PuzzleType type, std::string_view id) {
  return CustomPlayerPrefs::GetInt(LegacyScoreKey(type, id), 0);
}

void StarSystemManager::SetRacerMaxScore(std::string_view id, int32_t score) {
  CustomPlayerPrefs::SetInt(std::string(PrefKeys::RACER_MAX_SCORE_TAG).append(id), score);
}

int32_t StarSystemManager::GetRacerMaxScore(std::string_view id) {
  return CustomPlayerPrefs::GetInt(std::string(PrefKeys::RACER_MAX_SCORE_TAG).append(id), 0);
}

void StarSystemManager::ResetScores() {
  // A kind missing from this list would keep its older-form record through a reset.
  constexpr PuzzleType kKinds[] = {PuzzleType::Normal, PuzzleType::Featured, PuzzleType::Daily,
                                   PuzzleType::Racer, PuzzleType::Monthly};
  for (const CatalogueCategory& category : CatalogueView::Categories()) {
    for (const CataloguePuzzle& puzzle : category.puzzles) {
      SetScore(puzzle.appUid, 0);
      for (PuzzleType kind : kKinds) CustomPlayerPrefs::DeleteKey(LegacyScoreKey(kind, puzzle.appUid));
    }
  }
  CustomPlayerPrefs::Save();
  onScoresChanged.Invoke();
}

void StarSystemManager::SetScoresWithJson(std::string_view json, const std::function<void()>& beforeMerge) {
  // With exceptions turned off, malformed text yields a discarded value that is not an object, so
  // it ends in the same warning as valid JSON of another shape.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    sw::Log::Warning("brask error: the scores answer is not a JSON object; no score changed");
    return;
  }
  auto data = doc.find("data");
  if (data == doc.end() || !data->is_array()) {
    sw::Log::Warning("brask error: the scores answer has no \"data\" list; no score changed");
    return;
  }
  const auto remote = RemoteScores(*data);
  // Local scores are read in the loop below, after this call. If the callback zeroes them, the
  // merge compares against 0 and does not send the previous player's stars.
  if (beforeMerge) beforeMerge();
  for (const CatalogueCategory& category : CatalogueView::Categories()) {
    for (const CataloguePuzzle& puzzle : category.puzzles) {
      const int32_t local = GetScore(puzzle.appUid);
      auto match = remote.find(puzzle.appUid);
      if (match == remote.end()) {
        if (local > 0) StartSend(puzzle.appUid, local);
        continue;
      }
      // Server 3 and local 1 stores 3; server 1 and local 2 sends 2; equal scores cause neither a
      // write nor a send.
      if (match->second > local) {
        SetScore(puzzle.appUid, match->second);
      } else if (match->second < local) {
        StartSend(puzzle.appUid, local);
      }
    }
  }
  CustomPlayerPrefs::Save();
  onScoresChanged.Invoke();
}

void StarSystemManager::StartSend(const std::string& appUid, int32_t score) {
  // Counted before the sender is looked at, so a send dropped for want of a sender is included.
  ++sendsStarted_;
  if (!scoreSender) {
    sw::Log::Warning("brask error: no score sender installed; the score {} of {} was not sent", score,
                     appUid);
    return;
  }
  StartRoutine(scoreSender(PuzzleId(appUid), score));
}

}  // namespace sprig
