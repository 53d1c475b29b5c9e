#pragma once
// Opening a puzzle from the starter pack, until the bundle loader exists: the
// bundle "<package>/StarterPack/Puzzles/<prefix><id>" is opened, handed to the
// puzzle scene through PrepareSceneWithPuzzle, and the puzzle scene (the race
// scene for Racer puzzles) is loaded behind the loading screen. The developer
// menu and the driver's open-puzzle use it.

#include <cstdint>
#include <string>

#include "engine/core/Result.h"
#include "game/content/PuzzleType.h"

namespace sprig {

// The file-name prefix of each kind of puzzle: "puzzle", "daily" or "monthly".
const char* PuzzleFilePrefix(PuzzleType type);
// The scene a kind of puzzle is played in.
const char* PuzzleSceneFor(PuzzleType type);

// Opens the bundle and prepares the scene; the scene itself loads at the end of the frame.
sw::Status OpenStarterPackPuzzle(PuzzleType type, const PuzzleId& id, int32_t category);

}  // namespace sprig
