#include "program/WindowGone.h"

#include <atomic>

#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#endif

#include "engine/core/Log.h"

namespace sw {
namespace {

std::atomic<bool> gone{false};

#if !defined(__EMSCRIPTEN__) && defined(SDL_VIDEO_DRIVER_X11)
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

XID watched = 0;
ErrorHandler previous = nullptr;

int OnXError(Display* from, XErrorEvent* error) {
  // Once the window is gone, what still refers to it (the GL drawable, SDL's own
  // clean-up) fails too; none of it matters any more.
  if (error->resourceid == watched || gone.load()) {
    gone.store(true);
    return 0;
  }
  return previous ? previous(from, error) : 0;
}
#endif

}  // namespace

void WatchForWindowGone(SDL_Window* window) {
#if !defined(__EMSCRIPTEN__) && defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // SDL has loaded Xlib for its connection: its process-wide error handler is the one to set.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  auto set = xlib ? reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")) : nullptr;
  if (!set) {
    Log::Warning("a window destroyed from outside will end the game without saving: Xlib is not reachable");
    if (xlib) dlclose(xlib);
    return;
  }
  watched = info.info.x11.window;
  previous = set(OnXError);
  // The handle stays open: the handler lives as long as the connection.
#else
  (void)window;
#endif
}

bool WindowGone() {
  return gone.load();
}

}  // namespace sw
