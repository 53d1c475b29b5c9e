#pragma once
// The shared screen furniture's scene and templates:
//   scene    "_Scenes/GenericPopup"  the generic popup (GenericPopupController), added on top
//   template "LoadingScreen"         the loading screen (LoadingScreen::Create)
//   template "AlertDialog"           the one-at-a-time alert (AlertDialog::CreateDialog)
// Pictures come from the package's UI folder (panel, buttons, the loading wheel);
// texts are localization keys.

namespace sprig {

void RegisterMenuFurnitureScenes();

}  // namespace sprig
