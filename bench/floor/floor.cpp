// The floor for whole-process comparisons: the least a program can do to show
// one of the game's pictures. It opens the same SDL renderer as the game (a
// hidden window on SDL's offscreen driver, the accelerated renderer, no vsync),
// takes the largest PNG picture out of a bundle, decodes it with SDL_image,
// uploads it and draws it full screen, presenting N frames. Nothing else: no
// engine, no fonts, no audio, no scenes. bench/compare runs it beside the game.
//
//   sw_floor BUNDLE [FRAMES] [WxH]     (FRAMES 1 and 1080x1920 by default)

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The bytes of the bundle's largest .png entry (a puzzle's picture).
bool LargestPicture(const char* bundle, std::vector<unsigned char>& out) {
  int err = 0;
  zip_t* zip = zip_open(bundle, ZIP_RDONLY, &err);
  if (!zip) return false;
  zip_int64_t best = -1;
  zip_uint64_t bestSize = 0;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    std::string name = st.name ? st.name : "";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 && st.size > bestSize) {
      best = i;
      bestSize = st.size;
    }
  }
  bool ok = false;
  if (best >= 0) {
    out.resize(bestSize);
    if (zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(best), 0)) {
      ok = zip_fread(f, out.data(), bestSize) == static_cast<zip_int64_t>(bestSize);
      zip_fclose(f);
    }
  }
  zip_discard(zip);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sw_floor BUNDLE [FRAMES] [WxH]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  int w = 1080, h = 1920;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &w, &h) != 2) return 2;

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
             : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sw_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, w, h);

  std::vector<unsigned char> png;
  if (!LargestPicture(argv[1], png)) {
    std::fprintf(stderr, "sw_floor: no picture in '%s'\n", argv[1]);
    return 1;
  }
  SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (!rgba) {
    std::fprintf(stderr, "sw_floor: the picture cannot be decoded: %s\n", IMG_GetError());
    return 1;
  }
  SDL_FreeSurface(decoded);
  std::vector<unsigned char>().swap(png);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, rgba);
  SDL_FreeSurface(rgba);

  for (int i = 0; i < frames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0xbf, 0xe8, 0xff, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
