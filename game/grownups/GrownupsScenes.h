#pragma once
// The grown-ups' scenes and templates:
//   scene    "_Scenes/Settings"    the settings screen (SettingsController), added on top of the menu
//   scene    "_Scenes/ParentPage"  the parents' page (ParentPageController), with a way back to the menu
//   template "ParentGate"          the parental gate's panel (ParentGateManager), hidden until opened
// and, from game/api, the account scenes "_Scenes/Login", "_Scenes/Register" and the
// template "EmailPopup" (RegisterAccountScenes).

namespace sprig {

void RegisterGrownupsScenes();
// Driver: expect-no-opened-url PREFIX (docs/grownups.md).
void RegisterGrownupsDriverCommands();

}  // namespace sprig
