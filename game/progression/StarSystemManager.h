#pragma once
// The player's result for every puzzle, kept in the preference store: the star
// rating (1-3) of a normal puzzle, the objects found in a race and that race's
// maximum. 0 (or nothing stored) means "no result". Results are keyed by the
// text form of the puzzle id; catalogue ids are app_uid texts of at least five
// digits ("00042").
//
// One shared instance, Instance(): a second StarSystemManager destroys its own
// object and leaves the first in place. The score operations are static and
// work without an instance; the bulk operations walk the catalogue
// (CatalogueView) and belong to the instance, whose object runs the backend
// sends that a merge starts.
//
//   StarSystemManager::SetScore(puzzleId.ToString(), stars);     // puzzle won
//   StarSystemManager::Instance()->SetScoresWithJson(body);        // backend scores
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

class StarSystemManager : public sw::Component {
 public:
  const char* kind() const override { return "StarSystemManager"; }

  // The shared instance, or null while none exists.
  static StarSystemManager* Instance() { return instance_.get(); }

  // Always overwrites: the store keeps the last result, not the best one.
  static void SetScore(std::string_view id, int32_t score);
  static int32_t GetScore(std::string_view id);
  // The score under the key form of earlier releases ("PUZZLE_SCORE_TAG_Normal_00042"); read only.
  static int32_t GetScoreLegacy(PuzzleType type, std::string_view id);
  static void SetRacerMaxScore(std::string_view id, int32_t score);
  static int32_t GetRacerMaxScore(std::string_view id);

  // Writes 0 as the score of every puzzle in the catalogue (after a login to
  // another account or a logout), deletes those puzzles' records in the older
  // key form (the carry-over would read the reset 0 as "no record" and bring
  // the leaving account's stars back) and saves the store. Race maxima and
  // scores of puzzles no longer in the catalogue stay. Raises onScoresChanged.
  void ResetScores();

  // Merges the backend's scores document ({"data": [{"attributes": {"playableId":
  // 12, "value": 3}} ...]}) into the local scores. For each catalogue puzzle the
  // first element whose playableId, written with at least five digits, equals
  // its app_uid is its server score: a higher server score is stored; a higher
  // local score is sent back; a local score the server lacks is sent. Elements
  // whose playableId or value is not an integer (or a value outside 32 bits)
  // are ignored. Text that is not a JSON object with a "data" list changes
  // nothing. Sends start in the background and are not waited for. The merged
  // scores are saved at once, and onScoresChanged is raised. `beforeMerge`, when
  // given, runs once the document has proved a scores document and before any
  // local score is read (an account change forgets the player before there).
  void SetScoresWithJson(std::string_view json, const std::function<void()>& beforeMerge = {});

  // Raised when many scores changed at once (a reset, a merge of the backend's):
  // what shows stars builds itself again.
  static inline sw::Event<> onScoresChanged;

  // How a local score reaches the backend: the API client's score request, as
  // a routine that this manager's object runs. The program installs it; without
  // one, sends are logged and dropped.
  static inline std::function<sw::Routine(PuzzleId id, int32_t score)> scoreSender;

  // Sends started since the program began (for tests and the driver's checks).
  static uint64_t sendsStarted() { return sendsStarted_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void StartSend(const std::string& appUid, int32_t score);

  static inline sw::Ref<StarSystemManager> instance_;
  static inline uint64_t sendsStarted_ = 0;
};

// The older release's key form: "PUZZLE_SCORE_TAG_" + kind + "_" + id ("PUZZLE_SCORE_TAG_Normal_00042").
std::string LegacyScoreKey(PuzzleType type, std::string_view id);
// The score key of a puzzle: "PUZZLE_SCORE_TAG_" + id.
std::string ScoreKey(std::string_view id);
// A backend playableId as the catalogue writes ids: decimal, zero-padded to five digits (7 -> "00007").
std::string FormatPlayableId(int64_t playableId);

}  // namespace sprig
