#include "engine/assets/Texture.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/EdgeBleed.h"
#include "engine/assets/Resample.h"
#include "engine/assets/SdlImage.h"
#include "engine/assets/StripedPng.h"
#include "engine/core/Log.h"

namespace sw {
namespace {

std::atomic<uint64_t> g_nextId{1};
std::atomic<uint64_t> g_redecodes{0};

// Never destroyed: textures may outlive every other static at exit.
std::vector<TextureReleaseHook>& Hooks() {
  static auto* hooks = new std::vector<TextureReleaseHook>();
  return *hooks;
}

// Bleeds a whole picture's edge colours (engine/assets/EdgeBleed.h): large ones in bands on
// several threads; a picture without a transparent pixel is left as it is.
void BleedEdgeColours(std::vector<uint8_t>& px, int w, int h) {
  const size_t count = static_cast<size_t>(w) * h;
#if !defined(__EMSCRIPTEN__)
  // Pictures of half a million pixels or more (an object sheet, a puzzle's picture) bleed in
  // bands on several threads; the browser build has one thread.
  if (count >= (size_t{1} << 19)) {
    const int bands = static_cast<int>(DecodeThreadCount());
    std::vector<std::jthread> workers;
    for (int k = 1; k < bands; ++k) {
      auto band = [&, k] { BleedRows(px.data(), w, h, h * k / bands, h * (k + 1) / bands); };
      try {
        workers.emplace_back(band);
      } catch (const std::system_error&) {
        band();  // no thread to be had: this one bleeds the band
      }
    }
    BleedRows(px.data(), w, h, 0, h / bands);
    return;
  }
#endif
  bool anyClear = false;
  for (size_t i = 0; i < count && !anyClear; ++i) anyClear = px[i * 4 + 3] == 0;
  if (anyClear) BleedRows(px.data(), w, h, 0, h);
}

// PNG through libpng's simplified reader: straight into RGBA8 (palettes, grey
// and 16-bit samples expanded, tRNS applied), without SDL_image's surface and
// its conversion copy. Measured beside libspng and SDL_image (bench/png_bench).
// Striped pictures (the content's large ones) decode their strips in parallel
// instead, with the same result; anything else about them sends them here too.
Result<std::vector<uint8_t>> DecodePng(std::span<const uint8_t> bytes, int* width, int* height) {
  if (auto striped = DecodeStripedPng(bytes, width, height)) return std::move(*striped);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return MakeError(image.message);
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
      image.height > kMaxPictureSide) {
    png_image_free(&image);
    return MakeError("its size is out of range");
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return MakeError(message);
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return px;
}

// Other formats through SDL_image.
Result<std::vector<uint8_t>> DecodeWithSdlImage(std::span<const uint8_t> bytes, int* width, int* height) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return MakeError(SDL_GetError());
  SDL_Surface* decoded = sdl_image::Load(rw);
  if (!decoded) return MakeError(SDL_GetError());
  SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
                          ? decoded
                          : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    SDL_FreeSurface(decoded);
    return MakeError(std::string("cannot be converted: ") + SDL_GetError());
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
  *width = w;
  *height = h;
  return px;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextId++) {}

Texture::~Texture() {
  for (auto hook : Hooks()) hook(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height,
                                             std::vector<uint8_t> rgba) {
  return std::make_shared<Texture>(std::move(name), width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromCoverage(std::string name, int width, int height,
                                               std::vector<uint8_t> alpha) {
  auto texture = FromPixels(std::move(name), width, height, std::move(alpha));
  texture->coverage_ = true;
  return texture;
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

Result<std::vector<uint8_t>> Texture::DecodePixels(std::span<const uint8_t> bytes, int* width, int* height) {
  if (bytes.empty()) return MakeError("it is empty");
  auto px = bundle_format::IsPng(bytes) ? DecodePng(bytes, width, height)
                                        : DecodeWithSdlImage(bytes, width, height);
  if (!px) return MakeError("cannot be decoded: " + px.error());
  if (!PngEdgesBled(bytes)) BleedEdgeColours(*px, *width, *height);
  return px;
}

std::shared_ptr<Texture> Texture::FromDecoded(std::string name, int width, int height,
                                              std::vector<uint8_t> rgba, EncodedBytes encoded) {
  auto texture = FromPixels(std::move(name), width, height, std::move(rgba));
  texture->encoded_ = std::move(encoded);
  return texture;
}

Result<std::shared_ptr<Texture>> Texture::Decode(std::string name, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return MakeError("image '" + name + "' is empty");
  int w = 0, h = 0;
  auto px = DecodePixels(bytes, &w, &h);
  if (!px) return MakeError("image '" + name + "' " + px.error());
  auto encoded = OwnBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return FromDecoded(std::move(name), w, h, std::move(*px), std::move(encoded));
}

namespace {

// A picture file's bytes, whole (through SDL, which also reads a package's assets where they are
// no plain files), for LoadFile and for the pictures read ahead alike.
Result<std::vector<uint8_t>> ReadPictureFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return MakeError("image file '" + path + "' cannot be opened");
  Sint64 size = SDL_RWsize(rw);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  size_t read = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  if (read != bytes.size()) return MakeError("image file '" + path + "' cannot be read");
  return bytes;
}

// A picture file read and decoded ahead (Texture::Prefetch).
struct Prefetched {
  std::string path;
  std::vector<uint8_t> bytes;  // empty when the file could not be read
  Result<std::vector<uint8_t>> pixels = MakeError("not decoded");
  int width = 0, height = 0;
  bool done = false, taken = false;
};

struct PrefetchState {
  std::mutex m;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Prefetched>> items;
  std::atomic<size_t> next{0};
  size_t taken = 0;
#if !defined(__EMSCRIPTEN__)
  std::vector<std::jthread> workers;
#endif
};

// Never destroyed: a worker may still be reading when the program exits.
PrefetchState& Prefetches() {
  static auto* state = new PrefetchState();
  return *state;
}

// Not called in the browser, which starts no workers for it.
[[maybe_unused]] void PrefetchWork(PrefetchState& state) {
  for (size_t i = state.next++; i < state.items.size(); i = state.next++) {
    Prefetched& item = *state.items[i];
    std::vector<uint8_t> bytes;
    Result<std::vector<uint8_t>> pixels = MakeError("not decoded");
    int w = 0, h = 0;
    // Only PNG pictures decode when drawn; LoadFile decodes anything else at once itself.
    if (auto read = ReadPictureFile(item.path)) bytes = std::move(*read);
    if (bundle_format::IsPng(bytes)) pixels = Texture::DecodePixels(bytes, &w, &h);
    std::lock_guard lock(state.m);
    item.bytes = std::move(bytes);
    item.pixels = std::move(pixels);
    item.width = w;
    item.height = h;
    item.done = true;
    state.changed.notify_all();
  }
}

// The prefetched picture of `path` not yet taken, once it is read and decoded; null when none.
std::unique_ptr<Prefetched> TakePrefetched(const std::string& path) {
  PrefetchState& state = Prefetches();
  std::unique_lock lock(state.m);
  for (auto& item : state.items) {
    if (!item || item->taken || item->path != path) continue;
    state.changed.wait(lock, [&] { return item->done; });
    auto out = std::make_unique<Prefetched>(std::move(*item));
    item->taken = true;
    ++state.taken;
    return out;
  }
  return nullptr;
}

}  // namespace

void Texture::Prefetch(std::vector<std::string> paths) {
  ForgetPrefetched();
#if !defined(__EMSCRIPTEN__)
  PrefetchState& state = Prefetches();
  {
    std::lock_guard lock(state.m);
    for (std::string& path : paths) {
      auto item = std::make_unique<Prefetched>();
      item->path = std::move(path);
      state.items.push_back(std::move(item));
    }
    state.next = 0;
  }
  const size_t threads = std::min<size_t>(state.items.size(), DecodeThreadCount());
  try {
    for (size_t k = 0; k < threads; ++k) state.workers.emplace_back([&state] { PrefetchWork(state); });
  } catch (const std::system_error&) {
    // No thread to be had: what no worker reads, LoadFile reads and decodes as usual.
    std::lock_guard lock(state.m);
    if (state.workers.empty()) state.items.clear();
  }
#else
  (void)paths;
#endif
}

void Texture::ForgetPrefetched() {
  PrefetchState& state = Prefetches();
#if !defined(__EMSCRIPTEN__)
  state.next = state.items.size();  // no worker starts another picture
  state.workers.clear();            // joins them
#endif
  std::lock_guard lock(state.m);
  state.items.clear();
}

size_t Texture::prefetchTakenCount() {
  PrefetchState& state = Prefetches();
  std::lock_guard lock(state.m);
  return state.taken;
}

Result<std::shared_ptr<Texture>> Texture::LoadFile(const std::string& path) {
  if (auto ahead = TakePrefetched(path); ahead && !ahead->bytes.empty()) {
    auto header = bundle_format::ReadPngSize(ahead->bytes);
    if (header && ahead->pixels && ahead->width == header->width && ahead->height == header->height)
      return FromDecoded(path, ahead->width, ahead->height, std::move(*ahead->pixels),
                         OwnBytes(std::move(ahead->bytes)));
    // Damaged, or not a PNG: as if read here (a PNG that cannot be decoded reports so when drawn).
    if (header) return Deferred(path, header->width, header->height, OwnBytes(std::move(ahead->bytes)));
    return Decode(path, ahead->bytes);
  }
  auto read = ReadPictureFile(path);
  if (!read) return MakeError(read.error());
  std::vector<uint8_t> bytes = std::move(*read);
  // A PNG picture decodes when it is first drawn (or its pixels read), and its
  // pixels are dropped once the backend has its copy: interface pictures of
  // panels that stay hidden never take memory beyond their file's bytes.
  if (auto header = bundle_format::ReadPngSize(bytes))
    return Deferred(path, header->width, header->height, OwnBytes(std::move(bytes)));
  return Decode(path, bytes);
}

Result<std::shared_ptr<Texture>> Texture::LoadFileWithin(const std::string& path, int maxWidth,
                                                         int maxHeight) {
  auto loaded = LoadFile(path);
  if (!loaded || maxWidth <= 0 || maxHeight <= 0) return loaded;
  Texture& t = **loaded;
  const double fit =
      std::min(static_cast<double>(maxWidth) / t.width_, static_cast<double>(maxHeight) / t.height_);
  if (fit >= 1 || !t.encoded_) return loaded;
  const int w = std::max(1, static_cast<int>(std::lround(t.width_ * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(t.height_ * fit)));
  if (!t.pixels_.empty()) t.pixels_ = ResampleRgba(t.pixels_, t.width_, t.height_, w, h);
  t.width_ = w;
  t.height_ = h;
  t.resampled_ = true;
  return loaded;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  StopStreaming();
  coverage_ = false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  encoded_.reset();
  ++version_;
}

size_t Texture::encodedBytesIn(std::span<const uint8_t> memory) const {
  if (!encoded_ || encoded_->empty() || memory.empty()) return 0;
  const uint8_t* begin = encoded_->data();
  const bool inside =
      std::less_equal<>()(memory.data(), begin) && std::less<>()(begin, memory.data() + memory.size());
  return inside ? encoded_->size() : 0;
}

void Texture::CopyEncodedBytes() const {
  if (encoded_) encoded_ = OwnBytes(std::vector<uint8_t>(encoded_->begin(), encoded_->end()));
}

void Texture::DropPixels() const {
  if (!encoded_ || pixels_.empty()) return;
  std::vector<uint8_t>().swap(pixels_);
}

void Texture::ReadRows(int firstRow, int rows, const RowSink& take) const {
  const int from = std::max(0, firstRow), to = std::min(height_, firstRow + std::max(0, rows));
  if (to <= from) return;
  const size_t stride = static_cast<size_t>(width_) * (coverage_ ? 1 : 4);
  int handed = from;  // the rows from here on are still to be handed over
  auto handResident = [&] {
    if (handed < to && pixels_.size() >= stride * static_cast<size_t>(height_))
      take(handed, to - handed,
           std::span<const uint8_t>(pixels_).subspan(stride * static_cast<size_t>(handed),
                                                     stride * static_cast<size_t>(to - handed)));
  };
  if (!pixels_.empty() || !encoded_) {
    handResident();
    return;
  }
  if (!coverage_) {
    if (auto layout = ReadPngStripLayout(*encoded_);
        layout && static_cast<int>(layout->width) == width_ && static_cast<int>(layout->height) == height_) {
      const bool sound =
          DecodeStripedRows(*encoded_, *layout, static_cast<uint32_t>(from), static_cast<uint32_t>(to),
                            [&](uint32_t a, uint32_t n, std::span<const uint8_t> rgba) {
                              const int begin = std::max(handed, static_cast<int>(a));
                              const int end = std::min(to, static_cast<int>(a + n));
                              if (end <= begin) return;
                              take(begin, end - begin,
                                   rgba.subspan(stride * static_cast<size_t>(begin - static_cast<int>(a)),
                                                stride * static_cast<size_t>(end - begin)));
                              handed = end;
                            });
      if (sound) return;
    }
  }
  // Decoded whole for this (the rest of a damaged striped picture too), and dropped again.
  pixels();
  handResident();
  DropPixels();
}

void Texture::Redecode() const {
  StopStreaming();  // whoever reads the pixels needs them now, whole
  int w = 0, h = 0;
  auto px = DecodeEncoded(&w, &h);
  TakeDecoded(std::move(px), w, h);
}

Result<std::vector<uint8_t>> Texture::DecodeEncoded(int* width, int* height) const {
  auto px = DecodePixels(*encoded_, width, height);
  if (px && resampled_ && (*width != width_ || *height != height_)) {
    px = ResampleRgba(*px, *width, *height, width_, height_);
    *width = width_;
    *height = height_;
  }
  return px;
}

void Texture::TakeDecoded(Result<std::vector<uint8_t>> px, int width, int height) const {
  ++g_redecodes;
  if (!px || width != width_ || height != height_) {
    // Never tried again: the picture stays empty (drawn as nothing) and the error is logged once.
    Log::Error("brask error: picture '{}' {}", name_,
               px ? std::string("decodes to a picture of another size") : px.error());
    encoded_.reset();
    return;
  }
  pixels_ = std::move(*px);
}

std::shared_ptr<Texture> Texture::Deferred(std::string name, int width, int height, EncodedBytes encoded) {
  auto texture = FromPixels(std::move(name), width, height, {});
  texture->encoded_ = std::move(encoded);
  return texture;
}

namespace {

// The strip layout of a picture that decodes strip by strip.
std::optional<PngStripLayout> StreamedLayout(std::span<const uint8_t> encoded) {
  // The header first (size, and colour type RGB or RGBA at byte 25): the layout's checks read the
  // whole file, and most pictures a bundle decodes are small.
  const auto size = bundle_format::ReadPngSize(encoded);
  if (!size || int64_t{size->width} * size->height < Texture::kStripPicturePixels || encoded.size() < 26 ||
      (encoded[25] != 2 && encoded[25] != 6))
    return std::nullopt;
  return ReadPngStripLayout(encoded);
}

// The decoded strips a stream holds at most, whether or not a frame waits for it: as many strips
// as fit in 1.5 MiB (the content's strips are 32 rows: eight of a puzzle's picture, as many as
// there are threads to decode them), one at least.
constexpr size_t kStreamHeldBytes = size_t{3} << 19;

unsigned StripsHeld(const PngStripLayout& layout) {
  const size_t rows = layout.strips.size() > 1 ? layout.strips[1].firstRow : layout.height;
  const size_t bytes = std::max<size_t>(1, size_t{layout.width} * 4 * rows);
  return static_cast<unsigned>(std::clamp<size_t>(kStreamHeldBytes / bytes, 1, 64));
}

std::vector<std::weak_ptr<const Texture>>& StreamingList() {
  static auto* list = new std::vector<std::weak_ptr<const Texture>>();
  return *list;
}

}  // namespace

std::shared_ptr<Texture> Texture::Streamed(std::string name, int width, int height, EncodedBytes encoded) {
  auto layout = encoded ? StreamedLayout(*encoded) : std::nullopt;
  if (!layout || static_cast<int>(layout->width) != width || static_cast<int>(layout->height) != height)
    return nullptr;
  auto texture = Deferred(std::move(name), width, height, encoded);
  texture->streamsOpaque_ = layout->channels == 3;
  const unsigned held = StripsHeld(*layout);
  texture->stream_ = std::make_unique<StripStream>(std::move(encoded), std::move(*layout), held);
  StreamingList().push_back(texture);
  return texture;
}

std::vector<std::shared_ptr<const Texture>> Texture::Streaming() {
  std::vector<std::shared_ptr<const Texture>> live;
  auto& list = StreamingList();
  std::erase_if(list, [&](const std::weak_ptr<const Texture>& weak) {
    auto t = weak.lock();
    if (!t || !t->streaming()) return true;
    live.push_back(std::move(t));
    return false;
  });
  return live;
}

Texture::StreamState Texture::TakeStreamed(const RowSink& take, bool wait) const {
  if (!stream_) return StreamState::Failed;
  const auto state = stream_->Take(
      [&](uint32_t firstRow, uint32_t rows, std::span<const uint8_t> rgba) {
        take(static_cast<int>(firstRow), static_cast<int>(rows), rgba);
      },
      wait);
  if (state == StripStream::State::Pending) return StreamState::Pending;
  stream_.reset();
  if (state == StripStream::State::Failed) return StreamState::Failed;
  ++g_redecodes;
  return StreamState::Done;
}

void Texture::StopStreaming() const {
  stream_.reset();
}

void Texture::DecodeForDrawing(std::span<const Texture* const> textures) {
  std::vector<const Texture*> todo;
  for (const Texture* t : textures) {
    if (t && t->pixelsPending() && !t->streaming()) todo.push_back(t);
  }
  // Sprites of one sheet share their texture: each decodes once.
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  if (todo.size() == 1) {
    todo[0]->Redecode();
    return;
  }
  if (todo.empty()) return;
  struct Job {
    Result<std::vector<uint8_t>> px = MakeError("not decoded");
    int w = 0, h = 0;
  };
  std::vector<Job> jobs(todo.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < todo.size(); i = next++)
      jobs[i].px = todo[i]->DecodeEncoded(&jobs[i].w, &jobs[i].h);
  };
#if defined(__EMSCRIPTEN__)
  work();  // the browser build has one thread
#else
  const size_t threads = std::min<size_t>(todo.size(), DecodeThreadCount());
  {
    std::vector<std::jthread> workers;
    try {
      for (size_t k = 0; k < threads; ++k) workers.emplace_back(work);
    } catch (const std::system_error&) {
      work();  // no thread to be had: this one decodes what the others leave
    }
  }
#endif
  for (size_t i = 0; i < todo.size(); ++i) todo[i]->TakeDecoded(std::move(jobs[i].px), jobs[i].w, jobs[i].h);
}

uint64_t Texture::redecodeCount() {
  return g_redecodes.load();
}

void AddTextureReleaseHook(TextureReleaseHook hook) {
  Hooks().push_back(hook);
}
void RemoveTextureReleaseHook(TextureReleaseHook hook) {
  auto& hooks = Hooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

}  // namespace sw
