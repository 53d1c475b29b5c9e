// Decoders for the pictures of a starter puzzle (the package's puzzle00012: a
// 1536x2048 picture and its objects' sheet), one after the other on one
// thread: libpng's simplified API straight to RGBA, the game's decoder (that,
// with the edge bleed of cut-outs, and the picture's strips in parallel),
// SDL_image (what the game used before); the striped decoder alone on the
// picture on 1 to 8 threads beside libpng on it, and with other strip counts;
// then the bundle decoding the same pictures on its worker threads, as a
// puzzle does while it opens. (libspng 0.7 from Debian measured no
// faster than libpng here, so the game does not use it.)
//
//   build/release/bench/png_bench

#include <benchmark/benchmark.h>
#include <png.h>
#include <zip.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/assets/StripedPng.h"
#include "engine/assets/Texture.h"
#include "tools/bundler/StripedPng.h"

namespace {

const std::string& BundlePath() {
  static const std::string path =
      (std::filesystem::path(SW_BINARY_DIR) / "package/StarterPack/Puzzles/puzzle00012").string();
  return path;
}

// The PNG entries of the bundle, as stored.
const std::vector<std::vector<uint8_t>>& Pngs() {
  static const std::vector<std::vector<uint8_t>> pngs = [] {
    std::vector<std::vector<uint8_t>> out;
    int err = 0;
    zip_t* zip = zip_open(BundlePath().c_str(), ZIP_RDONLY, &err);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
      zip_stat_t st;
      if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
      const std::string name = st.name;
      if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
      std::vector<uint8_t> bytes(st.size);
      zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
      if (f && zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out.push_back(bytes);
      if (f) zip_fclose(f);
    }
    zip_discard(zip);
    return out;
  }();
  return pngs;
}

bool HavePngs(benchmark::State& state) {
  if (!Pngs().empty()) return true;
  state.SkipWithError("no pictures in the starter puzzle (is the package built?)");
  return false;
}

void ReportPixels(benchmark::State& state) {
  size_t bytes = 0;
  for (const auto& p : Pngs()) bytes += p.size();
  state.counters["png_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_PuzzlePngsLibpngOneThread(benchmark::State& state) {
  if (!HavePngs(state)) return;
  for (auto _ : state) {
    for (const auto& png : Pngs()) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        state.SkipWithError("libpng cannot read a picture");
        return;
      }
      image.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, px.data(), 0, nullptr);
      benchmark::DoNotOptimize(px.data());
    }
  }
  ReportPixels(state);
}
BENCHMARK(BM_PuzzlePngsLibpngOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PuzzlePngsGameDecoder(benchmark::State& state) {
  if (!HavePngs(state)) return;
  for (auto _ : state) {
    for (const auto& png : Pngs()) {
      int w = 0, h = 0;
      auto px = sw::Texture::DecodePixels(png, &w, &h);  // strips or libpng, and the edge bleed
      benchmark::DoNotOptimize(px);
    }
  }
  ReportPixels(state);
}
BENCHMARK(BM_PuzzlePngsGameDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PuzzlePngsSdlImageOneThread(benchmark::State& state) {
  if (!HavePngs(state)) return;
  for (auto _ : state) {
    for (const auto& png : Pngs()) {
      SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
      SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      benchmark::DoNotOptimize(rgba);
      SDL_FreeSurface(rgba);
      SDL_FreeSurface(s);
    }
  }
  ReportPixels(state);
}
BENCHMARK(BM_PuzzlePngsSdlImageOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The striped decoder alone on the pictures that carry a strip table (the
// puzzle's picture), on 1, 2, 4 and 8 threads.
void BM_PuzzlePictureStriped(benchmark::State& state) {
  if (!HavePngs(state)) return;
  size_t striped = 0;
  for (auto _ : state) {
    striped = 0;
    for (const auto& png : Pngs()) {
      int w = 0, h = 0;
      auto px = sw::DecodeStripedPng(png, &w, &h, static_cast<unsigned>(state.range(0)));
      if (px) ++striped;
      benchmark::DoNotOptimize(px);
    }
  }
  if (striped == 0) state.SkipWithError("no striped picture in the starter puzzle");
  state.counters["striped"] = static_cast<double>(striped);
}
BENCHMARK(BM_PuzzlePictureStriped)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same pictures through libpng on one thread, striped or not.
void BM_PuzzlePictureLibpngOneThread(benchmark::State& state) {
  if (!HavePngs(state)) return;
  for (auto _ : state) {
    for (const auto& png : Pngs()) {
      if (!sw::ReadPngStripLayout(png)) continue;
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) continue;
      image.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, px.data(), 0, nullptr);
      benchmark::DoNotOptimize(px.data());
    }
  }
}
BENCHMARK(BM_PuzzlePictureLibpngOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The puzzle's picture written again with N strips (what the content generator
// would write with another strip count), decoded on as many threads as the
// game uses; the counter is the file's size. For choosing the strip count.
void BM_PuzzlePictureStripCount(benchmark::State& state) {
  if (!HavePngs(state)) return;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  for (const auto& png : Pngs()) {
    auto layout = sw::ReadPngStripLayout(png);
    if (!layout || layout->channels != 3) continue;
    auto px = sw::DecodeStripedPng(png, &w, &h);
    if (!px) continue;
    for (size_t i = 0; i < px->size(); i += 4) rgb.insert(rgb.end(), {(*px)[i], (*px)[i + 1], (*px)[i + 2]});
    break;
  }
  auto png = sw::bundler::EncodeStripedPng(w, h, 3, rgb, static_cast<int>(state.range(0)));
  if (rgb.empty() || !png) {
    state.SkipWithError("no striped RGB picture in the starter puzzle");
    return;
  }
  for (auto _ : state) {
    int dw = 0, dh = 0;
    auto px = sw::DecodeStripedPng(*png, &dw, &dh);
    benchmark::DoNotOptimize(px);
  }
  state.counters["png_bytes"] = static_cast<double>(png->size());
}
BENCHMARK(BM_PuzzlePictureStripCount)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opening the bundle and taking its pictures decoded on worker threads.
void BM_PuzzleBundleDecodedAhead(benchmark::State& state) {
  if (!HavePngs(state)) return;
  for (auto _ : state) {
    auto bundle = sw::Bundle::OpenFile(BundlePath());
    if (!bundle) {
      state.SkipWithError(bundle.error().c_str());
      return;
    }
    (*bundle)->DecodePicturesAhead();  // as a puzzle's opening does
    auto sprites = (*bundle)->LoadAllSprites();
    benchmark::DoNotOptimize(sprites);
    (*bundle)->Release(false);
  }
  ReportPixels(state);
}
BENCHMARK(BM_PuzzleBundleDecodedAhead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
