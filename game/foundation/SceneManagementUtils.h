#pragma once
// Every scene's name; the whole game addresses scenes by these strings.
// "_Scenes/SplashScreen" is the program's start scene (program/Scenes.cpp); no
// code opens it by name. How each scene is opened and left is in docs/startup.md.

namespace sprig::SceneManagementUtils {

inline constexpr const char* SplashScreen = "_Scenes/SplashScreen";
inline constexpr const char* Menu = "_Scenes/NewMenu";
inline constexpr const char* Sprigwells = "_Scenes/Sprigwells";
inline constexpr const char* Racer = "_Scenes/Racer";
inline constexpr const char* WinScreen = "_Scenes/WinScreen";
inline constexpr const char* Settings = "_Scenes/Settings";
inline constexpr const char* Login = "_Scenes/Login";
inline constexpr const char* Register = "_Scenes/Register";
inline constexpr const char* ParentPage = "_Scenes/ParentPage";
inline constexpr const char* DownloadPopup = "_Scenes/DownloadPopup";
inline constexpr const char* GenericPopup = "_Scenes/GenericPopup";
inline constexpr const char* SecretRoom = "_Scenes/SecretRoom";
inline constexpr const char* ForceUpdate = "_Scenes/ForceUpdate";

}  // namespace sprig::SceneManagementUtils
