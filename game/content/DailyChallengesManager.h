#pragma once
// The daily challenge: every day the backend names one puzzle. The manager
// fetches it when the menu's daily banner asks (Refresh), keeps it as
// CurrentChallenge, remembers which challenges were won, and tells the banner
// through three events whether a challenge arrived, the device is offline, or
// the request failed.
//
// The challenges won are kept in the store ("COMPLETED_CHALLENGES_ID_TAG", a
// JSON array of challenge records) and read back at the next start, so a won
// challenge stays won across restarts and days. A challenge whose bundle
// address is no web address (file://, a path) is refused: the request counts
// as failed.
//
//   DailyChallengesManager::onChallengeUpdated.Add(this, [] { ... });
//   DailyChallengesManager::Refresh();
//   DailyChallengesManager::SetCurrentChallengeAsCompleted(3);   // a daily win

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/content/PuzzleDefinitions.h"

namespace sprig {

// Challenges by date, earliest first, with their score; one per date.
class ChallengesSet {
 public:
  struct Comparer {
    bool operator()(const DailyChallengePuzzleDefinition& a, const DailyChallengePuzzleDefinition& b) const {
      return a.date < b.date;
    }
  };
  using Map = std::map<DailyChallengePuzzleDefinition, int32_t, Comparer>;

  // Inserts `entry` with its score; a date already present is left as it is.
  void Add(const DailyChallengePuzzleDefinition& entry);
  // Adds `entry`, or raises the stored score of its date to the entry's score when higher.
  void Upsert(const DailyChallengePuzzleDefinition& entry);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }

 private:
  Map entries_;
};

class DailyChallengesManager : public sw::Component {
 public:
  static constexpr int32_t DELIVERY_HOUR = 0;
  // Seconds of frame time the challenge request may take: a server that never answers
  // gives the banner its error panel (with its retry button) rather than nothing for ever.
  static constexpr double REQUEST_TIME_LIMIT = 15.0;
  static constexpr const char* PREVIOUS_DAILY_CHALLENGE_ID_TAG = "PREVIOUS_DAILY_CHALLENGE_ID_TAG";
  static constexpr const char* COMPLETED_CHALLENGES_TAG = "COMPLETED_CHALLENGES_ID_TAG";

  const char* kind() const override { return "DailyChallengesManager"; }
  void Dump(sw::DumpFields& out) const override;

  static inline ChallengesSet CompletedChallenges;
  static inline std::optional<DailyChallengePuzzleDefinition> CurrentChallenge;
  static inline sw::Event<> onChallengeUpdated;
  static inline sw::Event<> onNoInternetConnection;
  static inline sw::Event<> onError;
  static inline sw::Ref<DailyChallengesManager> sharedInstance;

  static bool IsChallengeActive() { return CurrentChallenge.has_value(); }
  // Connected: the shared instance fetches the challenge; offline: onNoInternetConnection.
  static void Refresh();
  sw::Routine GetDailyChallengeFromRemote();
  // The address of the current-challenge request for the game clock's present moment.
  static std::string RequestAddress();

  // The current challenge won with `score` stars: recorded, kept in the store and saved.
  static void SetCurrentChallengeAsCompleted(int32_t score);
  static bool IsCurrentChallengeCompleted();
  static bool IsChallengeCompleted(const std::optional<DailyChallengePuzzleDefinition>& challenge);
  static std::vector<DailyChallengePuzzleDefinition> GetCompletedPuzzlesOfType(
      DailyChallengePuzzleDefinition::PuzzleType type);
  static std::optional<DailyChallengePuzzleDefinition> GetChallengeWithId(int32_t challengeId);
  static std::vector<nlohmann::json> GetCompletedChallengesJsonFromString();
  void RemoveChallengeFromStorage();
  static void RemoveCompletedDailyChallengesFromPlayerPref();
  static std::string GetChallengeSource(const DailyChallengePuzzleDefinition& challenge);

  // Reads the won challenges kept in the store into CompletedChallenges (at start).
  static void LoadCompletedChallenges();
  // Forgets everything held in memory (tests, a new run).
  static void ResetForTests();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static void StoreCompletedChallenges();
};

}  // namespace sprig
