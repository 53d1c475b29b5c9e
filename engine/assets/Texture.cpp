#include "engine/assets/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sw {
namespace {

std::atomic<uint64_t> g_nextId{1};
// Never destroyed: textures may outlive every other static at exit.
std::vector<TextureReleaseHook>& Hooks() {
  static auto* hooks = new std::vector<TextureReleaseHook>();
  return *hooks;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextId++) {}

Texture::~Texture() {
  for (auto hook : Hooks()) hook(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
  return std::make_shared<Texture>(std::move(name), width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(std::string name, int width, int height, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<uint8_t>(rgba);
  }
  return FromPixels(std::move(name), width, height, std::move(px));
}

Result<std::shared_ptr<Texture>> Texture::Decode(std::string name, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return MakeError("image '" + name + "' is empty");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return MakeError("image '" + name + "': " + SDL_GetError());
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) return MakeError("image '" + name + "' cannot be decoded: " + IMG_GetError());
  SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
                          ? decoded
                          : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    SDL_FreeSurface(decoded);
    return MakeError("image '" + name + "' cannot be converted: " + SDL_GetError());
  }
  const int w = rgba->w, h = rgba->h;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  SDL_LockSurface(rgba);
  for (int row = 0; row < h; ++row) {
    std::memcpy(px.data() + static_cast<size_t>(row) * w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                static_cast<size_t>(w) * 4);
  }
  SDL_UnlockSurface(rgba);
  if (rgba != decoded) SDL_FreeSurface(rgba);
  SDL_FreeSurface(decoded);
  return FromPixels(std::move(name), w, h, std::move(px));
}

Result<std::shared_ptr<Texture>> Texture::LoadFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return MakeError("image file '" + path + "' cannot be opened");
  Sint64 size = SDL_RWsize(rw);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  size_t read = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  if (read != bytes.size()) return MakeError("image file '" + path + "' cannot be read");
  return Decode(path, bytes);
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

void AddTextureReleaseHook(TextureReleaseHook hook) { Hooks().push_back(hook); }
void RemoveTextureReleaseHook(TextureReleaseHook hook) {
  auto& hooks = Hooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

}  // namespace sw
