#pragma once
// Driver commands of puzzle play (docs/puzzle.md lists them):
//   open-puzzle TYPE ID [CATEGORY]    opens a starter-pack puzzle (TYPE: Normal, Featured, Daily, Racer,
//   Monthly) find-object NAME                  taps the on-screen centre of the named hidden object
//   expect-puzzle KEY VALUE [TOL]     checks a value of the running puzzle (found, lock, time, zoom ...)
//   expect-tray-item NAME STATE       the tray item of that object is "shown" or "hidden"
//   press-tray-item NAME              taps the tray item of the named object

namespace sprig {

void RegisterPuzzleDriverCommands();

}  // namespace sprig
