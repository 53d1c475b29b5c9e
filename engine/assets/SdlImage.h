#pragma once
// SDL_image, loaded on first use in desktop builds. The game decodes its own
// PNGs with libpng, so most runs never need SDL_image, nor the JPEG, TIFF,
// WebP and other libraries it brings; they are mapped only when a picture of
// another format is decoded or a PNG is written. The browser build links it.

struct SDL_Surface;
struct SDL_RWops;

namespace sw::sdl_image {

// As IMG_Load_RW(rw, 1): `rw` is always closed; null on failure with the
// reason in SDL_GetError(), also when SDL_image cannot be loaded.
SDL_Surface* Load(SDL_RWops* rw);

// As IMG_SavePNG and IMG_SavePNG_RW(surface, rw, 1): 0 on success, else -1
// with the reason in SDL_GetError().
int SavePng(SDL_Surface* surface, const char* path);
int SavePng(SDL_Surface* surface, SDL_RWops* rw);

}  // namespace sw::sdl_image
