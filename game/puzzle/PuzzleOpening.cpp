/*
 * Turns a puzzle type and id into an open starter-pack bundle and a requested scene. The type
 * picks the scene and the file prefix, and each check that fails returns an error before anything
 * is loaded. PrepareSceneWithPuzzle runs only once the bundle is open, and the scene is requested
 * last because it takes its puzzle from those class-wide values.
 */
#include "game/puzzle/PuzzleOpening.h"

#include <fmt/format.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/app/AppServices.h"
#include "game/puzzle/PuzzleManager.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/puzzle/PuzzleServices.h"

namespace sprig {

const char* PuzzleFilePrefix(PuzzleType type) {
  switch (type) {
    case PuzzleType::Daily:
      return "daily";
    case PuzzleType::Monthly:
      return "monthly";
    case PuzzleType::Normal:
    case PuzzleType::Featured:
    case PuzzleType::Racer:
      return "puzzle";
  }
  // Reached only by a value that matches no case; the error is logged and the plain prefix is
  // still returned.
  sw::Log::Error("brask error: unsupported puzzle type");
  return "puzzle";
}

const char* PuzzleSceneFor(PuzzleType type) {
  return type == PuzzleType::Racer ? "_Scenes/Racer" : kPuzzleScene;
}

sw::Status OpenStarterPackPuzzle(PuzzleType type, const PuzzleId& id, int32_t category) {
  if (!AppServices::installed()) return sw::MakeError("the game's folders are not set up");
  const std::string scene = PuzzleSceneFor(type);
  if (!sw::SceneManager::IsRegistered(scene)) return sw::MakeError("no scene '" + scene + "' in this build");
  // A Daily puzzle whose id prints as 12 gives "daily12".
  const std::string file = std::string(PuzzleFilePrefix(type)) + id.ToString();
  // Tested before the name becomes part of a path; the message passes the id through PrintableName
  // because it may hold odd characters.
  if (!sw::files::IsSafeFileName(file)) {
    return sw::MakeError(fmt::format("'{}' is not a puzzle id", sw::files::PrintableName(id.ToString())));
  }
  auto path = AppServices::Folders().PackagePath("StarterPack/Puzzles/" + file);
  if (!path) return sw::MakeError(path.error());
  if (!sw::files::FileExists(*path)) return sw::MakeError("the starter pack has no puzzle '" + file + "'");

  // The bundle of an earlier puzzle may still be open under the same name.
  if (auto previous = PuzzleManager::GetBundle(); previous && previous->loaded()) previous->Release(false);
  auto bundle = sw::Bundle::OpenFile(path->string());
  if (!bundle) return sw::MakeError("bundle '" + file + "': " + bundle.error());
  // Its pictures decode on worker threads while the loading screen animates.
  (*bundle)->DecodePicturesAhead();

  PuzzleManager::PrepareSceneWithPuzzle(type, id, category, *bundle);
  PuzzleServices::LoadSceneThroughLoadingScreen(scene);
  return sw::Status::Ok();
}

}  // namespace sprig
