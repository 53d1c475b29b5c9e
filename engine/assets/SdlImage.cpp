/*
 * Forwards picture loading and PNG writing to SDL_image, called directly in the Emscripten build
 * and through dlopen elsewhere. In the second case each call asks Loaded for the function table,
 * which Library fills once, and a stored failure becomes SDL's error text. Both builds thus share
 * the same return values and stream ownership.
 */
#include "engine/assets/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace sw::sdl_image {

#if defined(__EMSCRIPTEN__)

SDL_Surface* Load(SDL_RWops* rw) {
  return IMG_Load_RW(rw, 1);
}
int SavePng(SDL_Surface* surface, const char* path) {
  return IMG_SavePNG(surface, path);
}
int SavePng(SDL_Surface* surface, SDL_RWops* rw) {
  return IMG_SavePNG_RW(surface, rw, 1);
}

#else

namespace {

struct Functions {
  // decltype takes the signatures from SDL_image's header without using the symbols, so the
  // program needs no link to the library.
  decltype(&::IMG_Load_RW) load = nullptr;
  decltype(&::IMG_SavePNG) savePng = nullptr;
  decltype(&::IMG_SavePNG_RW) savePngRw = nullptr;
  const char* error = nullptr;  // why they are missing
};

// Loaded once per process (any thread) and never unloaded: decoded surfaces
// and SDL's own state may still refer to it.
const Functions& Library() {
  // A failed load is kept as well, so later calls report the same reason without searching again.
  static const Functions functions = [] {
    Functions f;
    void* library = ::dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      f.error = why ? why : "libSDL2_image-2.0.so.0 cannot be loaded";
      return f;
    }
    f.load = reinterpret_cast<decltype(f.load)>(::dlsym(library, "IMG_Load_RW"));
    f.savePng = reinterpret_cast<decltype(f.savePng)>(::dlsym(library, "IMG_SavePNG"));
    f.savePngRw = reinterpret_cast<decltype(f.savePngRw)>(::dlsym(library, "IMG_SavePNG_RW"));
    if (!f.load || !f.savePng || !f.savePngRw) f.error = "libSDL2_image-2.0.so.0 lacks a function";
    return f;
  }();
  return functions;
}

// Null after setting SDL's error when the library is not there.
const Functions* Loaded() {
  const Functions& f = Library();
  if (!f.error) return &f;
  // Set on each failing call, because other SDL calls may have replaced the error text since.
  SDL_SetError("cannot load SDL_image: %s", f.error);
  return nullptr;
}

}  // namespace

SDL_Surface* Load(SDL_RWops* rw) {
  const Functions* f = Loaded();
  if (!f) {
    // The argument 1 below makes SDL_image close the stream; when it is never reached, the stream
    // must be closed here or it would leak.
    if (rw) SDL_RWclose(rw);
    return nullptr;
  }
  return f->load(rw, 1);
}

int SavePng(SDL_Surface* surface, const char* path) {
  const Functions* f = Loaded();
  return f ? f->savePng(surface, path) : -1;
}

int SavePng(SDL_Surface* surface, SDL_RWops* rw) {
  const Functions* f = Loaded();
  if (!f) {
    if (rw) SDL_RWclose(rw);
    return -1;
  }
  return f->savePngRw(surface, rw, 1);
}

#endif

}  // namespace sw::sdl_image
