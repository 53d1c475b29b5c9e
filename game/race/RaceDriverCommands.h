#pragma once
// The race's driver command:
//
//   expect-race KEY VALUE [TOLERANCE]   a value of the running race (tolerance 1e-3 by default):
//     found      objects found so far
//     objects    objects in the race
//     countdown  seconds left before the strip starts to move
//     remaining  seconds of race left (60 while counting down, 0 once ended)
//     paused     1 while the pause panel is open, else 0
//     ended      1 once the race has ended, else 0
//     hint       1 while a hint may be taken (the button released and not cooling down), else 0
//
// Races open with open-puzzle Racer ID [CATEGORY] and are played with
// find-object NAME (game/puzzle/PuzzleDriverCommands.h).

namespace sprig {

void RegisterRaceDriverCommands();

}  // namespace sprig
