// The yardstick for the program's cold start: a bare SDL program that opens a
// window with an accelerated renderer, shows one picture and exits. Run by
// startup_bench (BM_ColdStart_BareSdl) beside the game's own cold start.
//
//   bare_sdl_first_frame PICTURE.png

#include <SDL.h>
#include <SDL_image.h>

int main(int argc, char** argv) {
  if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Texture* picture = renderer ? IMG_LoadTexture(renderer, argv[1]) : nullptr;
  if (!picture) return 1;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, picture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
