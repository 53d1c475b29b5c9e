/*
 * Runs the tester room from the moment the gesture opens it until the tester leaves or quits.
 * OpenFromScene notes the calling scene and loads the room, and Start fills the controls from the
 * stored settings and hides the options. The right access code sets passOk, which the handlers
 * that change stored data check first. Most switches are written back in Validate, which both ways
 * out go through and which may itself quit the game.
 */
#include "game/testerroom/SecretRoomManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/furniture/AlertDialog.h"
#include "game/localization/SprigwellsLocalizationManager.h"
#include "game/progression/StatusLogManager.h"

namespace sprig {
namespace {

#ifdef NDEBUG
// NDEBUG, the standard macro that also turns assert off, fixes this at compile time.
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

constexpr const char* kMenuScene = "_Scenes/NewMenu";

using Config = CustomGlobals::Configuration;

// A missing toggle reads as off, so a caller that must tell "off" from "not there" has to test the
// reference itself.
bool IsOn(const sw::Ref<sw::Toggle>& t) {
  return t.get() && t.get()->isOn();
}

void SetToggle(const sw::Ref<sw::Toggle>& t, bool on) {
  // Skipping the notification keeps the listeners from running while Start fills in the controls;
  // Start calls OnForceCohortSelect itself for that reason.
  if (sw::Toggle* toggle = t.get()) toggle->SetIsOnWithoutNotify(on);
}

void Quit() {
  sw::Log::Info("secret room: quitting");
  // Saved before the quit request, so that changes made in the room are not left to the shutdown.
  CustomPlayerPrefs::Save();
  if (AppServices::installed()) AppServices::Device().Quit();
}

}  // namespace

bool SecretRoomManager::RoomCanOpen(std::string_view accessCode, bool releaseBuild) {
  return !accessCode.empty() || !releaseBuild;
}

bool SecretRoomManager::RoomCanOpen() {
  return RoomCanOpen(AppConfig::Get().secretRoomAccessCode, kReleaseBuild);
}

void SecretRoomManager::OpenFromScene() {
  if (!RoomCanOpen()) {
    sw::Log::Warning("secret room: no access code is configured in this build; the room stays closed");
    return;
  }
  if (!sw::SceneManager::IsRegistered(kSecretRoomScene)) {
    sw::Log::Error("brask error: the secret room is not part of this build");
    return;
  }
  // Read while the caller is still the active scene. The index is static, so it outlives the scene
  // change and is there when ReturnToCaller needs it.
  if (sw::Scene* active = sw::SceneManager::GetActiveScene()) callerSceneIndex = active->buildIndex();
  sw::SceneManager::LoadSceneAsync(kSecretRoomScene);
}

void SecretRoomManager::Start() {
  passOk = false;
  SetToggle(simulateManyDCs, Config::DEBUG_GetSimulateManyDCs());
  SetToggle(forceDevAnalytics, Config::DEBUG_GetForceDevAnalytics());
  SetToggle(unlockWorldsToggle, Config::DEBUG_GetWorldsLockStatus());
  SetToggle(useTestBundlesToggle, Config::DEBUG_GetUseTestBundles());
  SetToggle(useOstrelEdgeToggle, Config::DEBUG_UseEdgeApis());
  if (sw::InputField* user = inputUser.get())
    user->SetTextWithoutNotify(CustomPlayerPrefs::GetString(PrefKeys::DEBUG_USER_NAME, ""));
  if (sw::InputField* password = inputPassword.get()) {
    password->SetContentType(sw::InputField::ContentType::Password);
    password->SetTextWithoutNotify("");
  }
  SetPanelShown(optionsPanel.get(), false);
  SetToggle(forceCohortToggle, false);
  OnForceCohortSelect(false);
}

void SecretRoomManager::SetPanelShown(sw::Object* panel, bool shown) {
  if (!panel) return;
  // Scaling x and y to 0 hides the panel while its object stays active.
  const float s = shown ? 1.0f : 0.0f;
  panel->transform().SetLocalScale({s, s, 1});
}

// Runs both when editing of the field ends and when the Open button is tapped; passOk turns the
// second call into a no-op. In a development build with no code configured, the empty field equals
// the empty code, so Open alone unlocks the options.
void SecretRoomManager::OnPasswordInputCallback() {
  sw::InputField* field = inputPassword.get();
  if (!field || passOk) return;
  // A release build without a code never opens; a wrong code does nothing and shows nothing.
  if (!RoomCanOpen(secretPassword, kReleaseBuild) || field->text() != secretPassword) return;
  passOk = true;
  SetPanelShown(optionsPanel.get(), true);
  if (sw::Object* button = passwordButton.get()) button->SetActive(false);
  sw::Log::Info("secret room: unlocked");
}

bool SecretRoomManager::Validate() {
  // Without the code nothing is stored, and false lets the caller carry on with leaving or
  // quitting.
  if (!passOk) return false;
  // Taken before the setters run, because the check at the end has to compare the old value with
  // the new one.
  const bool analyticsBefore = Config::DEBUG_GetForceDevAnalytics();
  // The setters take the "locked" form: the room passes the negated toggle.
  Config::DEBUG_SetSimulateManyDCs(!IsOn(simulateManyDCs));
  Config::DEBUG_SetForceDevAnalytics(!IsOn(forceDevAnalytics));
  Config::DEBUG_SetWorldsLockStatus(!IsOn(unlockWorldsToggle));
  // Start always clears this toggle, so leaving an unlocked room without touching it removes a
  // cohort forced earlier. ResetAndForceCohort relies on the toggle being on here, or its new
  // cohort would be cleared again.
  if (!IsOn(forceCohortToggle)) Config::DEBUG_SetForceCohort(Cohort::UNSET);
  // The reference is tested first: a missing toggle would read as off and could switch servers and
  // delete the downloads.
  if (useTestBundlesToggle.get() && IsOn(useTestBundlesToggle) != Config::DEBUG_GetUseTestBundles()) {
    Config::DEBUG_SetUseTestBundles(IsOn(useTestBundlesToggle));
    // Content of the other server must not mix with what is on the device.
    DeleteBundles();
  }
  CustomPlayerPrefs::Save();
  // The analytics object reads its switch only when the game starts.
  if (Config::DEBUG_GetForceDevAnalytics() != analyticsBefore) {
    // True tells the caller that quitting is already under way, so it neither loads a scene nor
    // quits a second time.
    Quit();
    return true;
  }
  return false;
}

void SecretRoomManager::ReturnToCaller() {
  const std::string caller = sw::SceneManager::NameOfBuildIndex(callerSceneIndex);
  // The index must be set, belong to a named scene and not be the room itself, which would
  // otherwise just open again.
  if (callerSceneIndex >= 0 && !caller.empty() && caller != kSecretRoomScene) {
    sw::SceneManager::LoadScene(callerSceneIndex);
  } else {
    // Opened without a caller (a developer load): the menu is the way out.
    sw::SceneManager::LoadScene(kMenuScene);
  }
}

void SecretRoomManager::OnBackButtonCallback() {
  if (!Validate()) ReturnToCaller();
}

void SecretRoomManager::OnForceQuitButtonCallback() {
  if (!Validate()) Quit();
}

void SecretRoomManager::OnUserInputButtonCallback() {
  if (!passOk) return;
  if (sw::InputField* user = inputUser.get()) {
    CustomPlayerPrefs::SetString(PrefKeys::DEBUG_USER_NAME, user->text());
    CustomPlayerPrefs::Save();
  }
}

void SecretRoomManager::ResetPlayerPrefs() {
  // HasKey tells a stored empty name from no name at all, so the reset does not create a key that
  // was not there. Both reads must come before DeleteAll.
  const bool hadName = CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_USER_NAME);
  const std::string name = CustomPlayerPrefs::GetString(PrefKeys::DEBUG_USER_NAME, "");
  CustomPlayerPrefs::DeleteAll();
  if (hadName) CustomPlayerPrefs::SetString(PrefKeys::DEBUG_USER_NAME, name);
  CustomPlayerPrefs::Save();
  sw::Log::Info("secret room: stored data reset");
}

void SecretRoomManager::OnResetPlayerPrefsButtonCallback() {
  if (!passOk) return;
  ResetPlayerPrefs();
}

int SecretRoomManager::DeleteBundles() {
  int deleted = 0;
  // Without installed services the files are skipped, but the rest of the cleanup still runs and
  // the result is 0.
  if (AppServices::installed()) {
    const auto& folder = AppServices::Folders().documentsFolder();
    auto names = sw::files::ListFiles(folder);
    if (!names) {
      sw::Log::Error("brask error: Something went wrong: {}", names.error());
    } else {
      // Plain files directly inside only: preferences, credentials and logs live in subfolders.
      for (const std::string& name : *names) {
        // A failed deletion is logged and left out of the count: with five files and one failure
        // the method returns 4.
        if (sw::Status s = sw::files::DeleteFile(folder / name); !s) {
          sw::Log::Error("brask error: Something went wrong: {}", s.error());
        } else {
          ++deleted;
        }
      }
    }
  }
  // From here on the steps run even if the listing failed or no file was deleted.
  sw::Bundle::ReleaseAll(true);
  SprigwellsLocalizationManager::ResetJsonVersion();
  // The status log went with the rest: its next snapshot writes it again.
  if (StatusLogManager* log = StatusLogManager::Instance()) log->isDirty = true;
  CustomPlayerPrefs::Save();
  sw::Log::Info("secret room: {} downloaded files deleted", deleted);
  return deleted;
}

void SecretRoomManager::OnDeleteBundlesButtonCallback() {
  if (!passOk) return;
  DeleteBundles();
}

void SecretRoomManager::OnUseOstrelEdgeSelect(bool on) {
  if (!passOk) return;
  // Stored at once, unlike the other debug switches: Validate does not write this one.
  Config::DEBUG_UseEdgeApis(on);
  CustomPlayerPrefs::Save();
}

void SecretRoomManager::OnForceCohortSelect(bool on) {
  if (sw::InputField* input = forceCohortInput.get()) input->object()->SetActive(on);
  if (sw::Object* button = forceCohortResetButton.get()) button->SetActive(on);
}

std::optional<Cohort> SecretRoomManager::ForcedCohortFromText(std::string_view text) {
  // The cast matters because isspace is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  auto cohort = ParseCohort(upper);
  // UNSET is what Validate stores to remove a forced cohort, so it cannot be forced itself: "
  // unset " is trimmed and raised to "UNSET", then rejected.
  if (!cohort || *cohort == Cohort::UNSET) return std::nullopt;
  return cohort;
}

void SecretRoomManager::ResetAndForceCohort() {
  if (!passOk) return;
  sw::InputField* input = forceCohortInput.get();
  const std::string typed = input ? input->text() : std::string();
  // The name is checked before anything is reset: a typing mistake costs nothing.
  const auto cohort = ForcedCohortFromText(typed);
  if (!cohort) {
    std::string shown = typed;
    // Text made of blanks alone works too: npos erases everything here, and in the next line npos
    // + 1 wraps to 0, which is a valid position in the empty string.
    shown.erase(0, shown.find_first_not_of(" \t\r\n"));
    shown.erase(shown.find_last_not_of(" \t\r\n") + 1);
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    AlertDialog::CreateDialog(fmt::format("Cohort {} is invalid", sw::files::PrintableName(shown)));
    return;
  }
  ResetPlayerPrefs();
  // Must follow the reset, which empties the key-value store.
  Config::DEBUG_SetForceCohort(*cohort);
  CustomPlayerPrefs::Save();
  sw::Log::Info("secret room: cohort {} forced", ToString(*cohort));
  // Leaves through Validate, so the other switches are stored as well before the game quits.
  OnForceQuitButtonCallback();
}

void SecretRoomManager::Dump(sw::DumpFields& out) const {
  out.Add("passOk", passOk);
  out.Add("callerSceneIndex", callerSceneIndex);
}

}  // namespace sprig
