#pragma once
// The content subsystem's scene: "_Scenes/DownloadPopup" (DownloadPopupController).

namespace sprig {

void RegisterContentScenes();

}  // namespace sprig
