// Script commands for the win screen: open it the way a won puzzle does, and
// look at what its steps have grown in.

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/PuzzleType.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenScenes.h"

namespace sprig {
namespace {

using sw::ArgKind;
using sw::ArgSpec;
using sw::Status;

// The arguments are checked before anything is configured, so a mistyped kind or orientation
// leaves the earlier configuration and a running win screen untouched. After that the order is
// fixed: configure, remove the old screen, load the new one, wait for it to start.
Status OpenWinScreen(sw::Driver& d, const sw::ScriptCommand& c) {
  const double seconds = c.Number(0);
  const int stars = c.Int(1);
  PuzzleType type = PuzzleType::Normal;
  if (c.Has(2)) {
    auto parsed = ParsePuzzleType(c.Text(2));
    if (!parsed)
      return sw::MakeError("'" + c.Text(2) + "' is no puzzle kind (Normal, Featured, Daily, Racer, Monthly)");
    type = *parsed;
  }
  Orientation orientation = Orientation::PORTRAIT;
  if (c.Has(3)) {
    if (c.Text(3) == "LANDSCAPE") {
      orientation = Orientation::LANDSCAPE;
    } else if (c.Text(3) != "PORTRAIT") {
      return sw::MakeError("'" + c.Text(3) + "' is no orientation (PORTRAIT, LANDSCAPE)");
    }
  }
  // Checked up front so that a script gets this message at once rather than a timeout from the
  // wait at the end.
  if (!sw::SceneManager::IsRegistered(WinScreenManager::SCENE_NAME)) {
    return sw::MakeError("the win screen scene is not registered");
  }

  if (type == PuzzleType::Racer) {
    // For a race the two numbers change meaning: the first is how many objects there were to find,
    // the second how many were found. So 20 and 15 stand for 15 of 20, and a given orientation is
    // not used.
    WinScreenNavigation::SetRaceObjectsToFind(static_cast<int32_t>(seconds));
    WinScreenManager::ConfigureForRacer(stars);
  } else {
    // As the puzzle's victory does: whole seconds, the fraction dropped.
    WinScreenManager::ConfigureForSprigwells(type, stars, static_cast<int>(std::floor(seconds)), orientation);
  }
  // The old screen must be gone before the new one loads. Its sharedInstance is cleared in
  // OnDestroy; if it were still set, the last wait would succeed at once on the old screen.
  if (sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME)) {
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    if (Status s = d.WaitUntil([] { return !sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME); }, 5,
                               "the old win screen to go");
        !s) {
      return s;
    }
  }
  sw::SceneManager::LoadScene(WinScreenManager::SCENE_NAME, sw::LoadSceneMode::Additive);
  // Returns in the frame in which the screen started: the script's clock then runs from its start.
  return d.WaitUntil([] { return WinScreenManager::sharedInstance() != nullptr; }, 5,
                     "the win screen to start");
}

// Compares the x scale alone, in the frame the command runs: 1.005 passes for 1, while 1.02 fails.
// The error repeats the expected value as the script wrote it.
Status ExpectScale(const sw::ScriptCommand& c) {
  sw::Object* o = sw::Driver::FindObject(c.Text(0));
  if (!o) return sw::MakeError("no object named '" + c.Text(0) + "'");
  const float got = o->transform().localScale().x;
  if (std::fabs(got - c.Number(1)) > 0.01) {
    return sw::MakeError(fmt::format("'{}' has scale {:g}, not {}", c.Text(0), got, c.Text(1)));
  }
  return Status::Ok();
}

// NextStep logs a step just before turning it on, so the last entry is the step most recently
// started, which may still be running. Before the first step the name compared is "(none)".
Status ExpectWinStep(const sw::ScriptCommand& c) {
  WinScreenManager* screen = WinScreenManager::sharedInstance();
  if (!screen) return sw::MakeError("no win screen is running");
  const auto& log = screen->stepLog();
  const std::string last = log.empty() ? "(none)" : log.back().kind;
  if (last != c.Text(0)) return sw::MakeError("the win screen's last step is " + last + ", not " + c.Text(0));
  return Status::Ok();
}

Status ExpectInteractable(const sw::ScriptCommand& c) {
  sw::Object* o = sw::Driver::FindObject(c.Text(0));
  if (!o) return sw::MakeError("no object named '" + c.Text(0) + "'");
  auto* control = o->GetComponent<sw::Selectable>();
  if (!control) return sw::MakeError("'" + c.Text(0) + "' is no control");
  const bool want = c.Text(1) == "true";
  // Just the exact lower-case words are accepted; without this check any other text would count as
  // false and could pass by accident.
  if (c.Text(1) != "true" && c.Text(1) != "false")
    return sw::MakeError("expected true or false, not " + c.Text(1));
  if (control->IsInteractable() != want) {
    // The message states what was found, the opposite of what was wanted: wanting true gives "is
    // not interactable".
    return sw::MakeError("'" + c.Text(0) + "' is " + (want ? "not " : "") + "interactable");
  }
  return Status::Ok();
}

}  // namespace

// The names registered here become available to scripts. The trailing true on TYPE and ORIENTATION
// marks them as optional, matching the Has checks in OpenWinScreen, which fall back to Normal and
// PORTRAIT.
void RegisterWinScreenDriverCommands() {
  sw::Driver::RegisterCommand(
      "open-win-screen",
      {ArgSpec{"SECONDS", ArgKind::Number}, ArgSpec{"STARS", ArgKind::Integer},
       ArgSpec{"TYPE", ArgKind::Text, true}, ArgSpec{"ORIENTATION", ArgKind::Text, true}},
      "configure the win screen as a won puzzle would and load it on top (Racer: STARS found of SECONDS)",
      OpenWinScreen);
  // The three expect commands drop the driver argument because they test the current state once
  // and never wait; a script has to do its waiting before them.
  sw::Driver::RegisterCommand("expect-scale", {ArgSpec{"NAME"}, ArgSpec{"VALUE", ArgKind::Number}},
                              "the named object's scale is VALUE (within 0.01)",
                              [](sw::Driver&, const sw::ScriptCommand& c) { return ExpectScale(c); });
  sw::Driver::RegisterCommand("expect-win-step", {ArgSpec{"KIND"}},
                              "the last step the win screen started is KIND",
                              [](sw::Driver&, const sw::ScriptCommand& c) { return ExpectWinStep(c); });
  sw::Driver::RegisterCommand("expect-interactable", {ArgSpec{"NAME"}, ArgSpec{"BOOL"}},
                              "the named control takes taps (true) or not (false)",
                              [](sw::Driver&, const sw::ScriptCommand& c) { return ExpectInteractable(c); });
}

}  // namespace sprig
