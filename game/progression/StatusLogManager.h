#pragma once
// A small diagnostic snapshot of the player's state, kept in the file
// "statuslog" of the documents folder so that it can be read from outside the
// game. Every few seconds the entries are gathered again, and the file is
// rewritten (atomically) only when one of them changed; a win asks for a
// snapshot at once (StatusLogManager::SaveNow).
//
// The file is one JSON object of text values, in this order: "cohort",
// "is_user_logged", "unlocked_worlds", "current_page",
// "should_perform_unlock_animation_on_world_index", then "unlocked_categories",
// "puzzles_to_unlock", "collected_keys", "scores" ("id=stars" pairs, by id),
// "music_on", "sound_on". It never holds a token, a password or an e-mail
// address: SetLog refuses entry names that speak of them. A failed write is
// logged and tried again at the next snapshot; the game goes on.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/Cohort.h"

namespace sprig {

class StatusLogManager : public sw::Component {
 public:
  static constexpr std::string_view FILE_NAME = "statuslog";

  const char* kind() const override { return "StatusLogManager"; }
  void Dump(sw::DumpFields& out) const override;

  float startAfterSeconds = 2;
  float repeatEverySeconds = 10;
  // The last value of every entry, in the order the entries were first set.
  std::vector<std::pair<std::string, std::string>> logs;
  bool isDirty = false;

  // Records one entry; an unchanged value changes nothing.
  void SetLog(std::string_view propertyName, std::string_view propertyValue);
  // Takes a snapshot and writes the file when something changed.
  void SaveData();
  // How many times the file was written by this component.
  int writes() const { return writes_; }

  // The shared instance: the first made, else one on a surviving object "StatusLogManager".
  static StatusLogManager& GetInstance();
  static StatusLogManager* Instance() { return instance_.get(); }
  // A snapshot now, by the shared instance (made when there is none).
  static void SaveNow();

  // Where the cohort and the session come from: the program installs
  // ABTestingManager::CurrentCohort and LoginManager::IsUserLogged; without
  // them, the forced cohort else "COHORT_KEY", and the stored "IsUserLoggedTag".
  static inline std::function<Cohort()> cohortSource;
  static inline std::function<bool()> isUserLoggedSource;
  static Cohort StoredCohort();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  sw::Routine Schedule();
  int writes_ = 0;
  static inline sw::Ref<StatusLogManager> instance_;
};

}  // namespace sprig
