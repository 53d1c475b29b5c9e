#pragma once
// The win screen's scene and driver commands.
//
// RegisterWinScreenScenes() registers "_Scenes/WinScreen": a dimmed, sunlit
// backdrop with confetti (canvas "CanvasBackground") under the result card,
// its three star markers, the time label with the star legend, the race count
// and cup, and the two button panels (canvas "CanvasForeground"). The puzzle
// and the race load it additively on top of their own scene once they have
// configured WinScreenManager.
//
// RegisterWinScreenDriverCommands() adds, for scripts:
//   open-win-screen SECONDS STARS [TYPE] [ORIENTATION]
//       configures the screen as a won puzzle would (TYPE a puzzle kind name,
//       Normal by default; Racer: STARS objects found of SECONDS asked for;
//       ORIENTATION PORTRAIT or LANDSCAPE) and loads it on top
//   expect-scale NAME VALUE    the named object's scale is VALUE (within 0.01)
//   expect-win-step KIND       the last step the win screen started is KIND

namespace sprig {

void RegisterWinScreenScenes();
void RegisterWinScreenDriverCommands();

}  // namespace sprig
