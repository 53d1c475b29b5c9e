#pragma once
// The secret room ("_Scenes/SecretRoom"): a tester scene reached from the menu
// by the secret gesture (SecretGesture.h) and unlocked with the access code.
// In it testers change the debug switches (CustomGlobals.h), reset the stored
// data, delete downloaded content and force an A/B cohort.
//
// The access code is the setting SECRET_ROOM_ACCESS_CODE of config/config.json
// (AppConfig); the source holds none. A release build with no code configured
// never opens the room.
//
// What each action leaves behind:
//   Reset stored data  every key of the key-value store goes, except the
//                      tester's name "DEBUG_user_name"; downloaded files,
//                      the credential store (session tokens) and the logs stay.
//   Delete bundles     every plain file directly inside the documents folder
//                      goes (downloaded bundles, word list, status log); the
//                      subfolders (preferences, credentials, logs) stay, and so
//                      do the stars and the session. Open bundles are released
//                      and the word list's stored version is forgotten.
//   Force cohort       the typed name is checked first: a name that is no
//                      cohort, or UNSET, shows "Cohort {0} is invalid" and
//                      changes nothing; a good one resets the stored data,
//                      stores the forced cohort and quits.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Result.h"
#include "game/foundation/Cohort.h"

namespace sw {
class InputField;
class Toggle;
class Object;
}  // namespace sw

namespace sprig {

inline constexpr const char* kSecretRoomScene = "_Scenes/SecretRoom";

class SecretRoomManager : public sw::Component {
 public:
  const char* kind() const override { return "SecretRoomManager"; }
  void Dump(sw::DumpFields& out) const override;

  // Build index of the scene to return to; set before the room is opened.
  static inline int callerSceneIndex = -1;

  bool passOk = false;
  sw::Ref<sw::InputField> inputPassword;
  // The access code (from the configuration when the room is built).
  std::string secretPassword;
  sw::Ref<sw::Object> optionsPanel;
  sw::Ref<sw::Object> passwordButton;  // "ButtonInputPassword"

  sw::Ref<sw::Toggle> simulateManyDCs;
  sw::Ref<sw::Toggle> forceDevAnalytics;
  sw::Ref<sw::Toggle> unlockWorldsToggle;
  sw::Ref<sw::Toggle> useTestBundlesToggle;
  sw::Ref<sw::Toggle> useOstrelEdgeToggle;
  sw::Ref<sw::Toggle> forceCohortToggle;
  sw::Ref<sw::InputField> forceCohortInput;
  sw::Ref<sw::Object> forceCohortResetButton;
  sw::Ref<sw::InputField> inputUser;

  // --- the room's controls
  void OnPasswordInputCallback();
  void OnBackButtonCallback();
  void OnForceQuitButtonCallback();
  void OnUserInputButtonCallback();
  void OnResetPlayerPrefsButtonCallback();
  void OnDeleteBundlesButtonCallback();
  void OnUseOstrelEdgeSelect(bool on);
  void OnForceCohortSelect(bool on);
  void ResetAndForceCohort();
  // Stores the controls (only once the code was entered); quits when the
  // development-analytics switch changed. True when it asked to quit.
  bool Validate();

  // Deletes every plain file directly inside the documents folder, releases
  // the open bundles and forgets the word list's version. Returns how many
  // files went; a file that cannot be deleted is logged and the rest go on.
  static int DeleteBundles();
  // Every key of the store goes, except the tester's name.
  static void ResetPlayerPrefs();
  // The cohort a typed name forces: blanks trimmed, upper case, a member
  // name other than UNSET; nothing otherwise.
  static std::optional<Cohort> ForcedCohortFromText(std::string_view text);

  // Whether the room may be opened with this access code in this kind of
  // build: never in a release build without a code.
  static bool RoomCanOpen(std::string_view accessCode, bool releaseBuild);
  static bool RoomCanOpen();
  // The menu's answer to the secret gesture: remember the active scene and
  // load the room asynchronously (no loading screen).
  static void OpenFromScene();

 protected:
  void Start() override;

 private:
  void SetPanelShown(sw::Object* panel, bool shown);
  void ReturnToCaller();
};

void RegisterSecretRoomScene();

}  // namespace sprig
