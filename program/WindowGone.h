#pragma once
// A desktop window destroyed from outside. Closing a window through the window
// manager's close button asks politely (WM_DELETE_WINDOW, which SDL turns into
// SDL_QUIT), but a window can also be destroyed outright (xdotool windowclose,
// a session tearing down its windows): the next request the game makes on it
// fails with BadWindow, and Xlib's default error handler ends the process with
// status 1 there and then, without saving. WatchForWindowGone installs an
// Xlib error handler that takes errors about the game's own window as the
// window's end instead: WindowGone() turns true, and the main loop ends as it
// does on SDL_QUIT (the store saved, status 0; SDL's video is not shut down, as
// its clean-up would hand the last errors to the default handler). Errors about
// anything else go to the handler there was before.
//
// Only on X11 (where SDL's video driver is "x11"); elsewhere it does nothing.

struct SDL_Window;

namespace sw {

void WatchForWindowGone(SDL_Window* window);
bool WindowGone();

}  // namespace sw
