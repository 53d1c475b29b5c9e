#pragma once
// Where one part of the game plugs into a seam that another part leaves open.
// The parts do not include each other (the menu knows nothing of races or of
// the tester room); the program, which has them all, joins them once at start.

namespace sw {

void WireGameParts();

}  // namespace sw
