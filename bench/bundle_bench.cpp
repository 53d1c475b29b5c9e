// Opening a puzzle bundle and decoding its pictures, against decoding the
// same PNG files directly: what the bundle costs on top of the decoding that
// both pay. The content is a 2048x2048 picture and 30 object sprites of
// 256x256, generated here (smooth shapes with a little noise, so that PNG
// compresses them about as well as painted art). Pictures are stored in the
// archive as they are, so the bundle adds only the archive's bookkeeping and
// one copy of each PNG file.
//
//   build/release/bench/bundle_bench --benchmark_filter=Puzzle

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/assets/Texture.h"
#include "tools/bundler/BundleWriter.h"
#include "tools/bundler/PngEncoder.h"

namespace {

constexpr int kPictureSide = 2048;
constexpr int kObjects = 30;
constexpr int kObjectSide = 256;

std::vector<uint8_t> Picture(int w, int h, uint32_t seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      const float fx = static_cast<float>(x) / static_cast<float>(w),
                  fy = static_cast<float>(y) / static_cast<float>(h);
      const float wave = std::sin(fx * 13.0f + static_cast<float>(seed)) * std::cos(fy * 9.0f) * 0.5f + 0.5f;
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      const auto noise = static_cast<int>(state >> 29);  // 0..7
      px[i] = static_cast<uint8_t>(static_cast<int>(wave * 200.0f) + noise);
      px[i + 1] = static_cast<uint8_t>(static_cast<int>(fx * 180.0f) + noise);
      px[i + 2] = static_cast<uint8_t>(static_cast<int>(fy * 220.0f) + noise);
      // Objects are shapes on a transparent ground, the picture is opaque.
      const float dx = fx - 0.5f, dy = fy - 0.5f;
      px[i + 3] = w == kPictureSide || dx * dx + dy * dy < 0.2f ? 255 : 0;
    }
  }
  return px;
}

std::vector<uint8_t> EncodeOrDie(int w, int h, const std::vector<uint8_t>& px) {
  auto png = sw::bundler::EncodePng(w, h, px);
  if (!png) {
    std::fprintf(stderr, "bundle_bench: %s\n", png.error().c_str());
    std::abort();
  }
  return *png;
}

struct Content {
  std::vector<uint8_t> picture;
  std::vector<std::vector<uint8_t>> objects;
  std::vector<std::string> objectNames;
  std::vector<uint8_t> bundle;
};

const Content& TheContent() {
  static const Content content = [] {
    Content c;
    c.picture = EncodeOrDie(kPictureSide, kPictureSide, Picture(kPictureSide, kPictureSide, 1));
    std::vector<sw::bundler::AssetSource> assets;
    assets.push_back(sw::bundler::AssetSource::Text("sw.json", R"({"orientation":"portrait"})"));
    assets.push_back(sw::bundler::AssetSource::Sheet(
        "sw_res_image", c.picture, {{"sw_image", {0, 0, kPictureSide, kPictureSide}, {}, {}}}));
    for (int i = 0; i < kObjects; ++i) {
      c.objects.push_back(EncodeOrDie(kObjectSide, kObjectSide, Picture(kObjectSide, kObjectSide, 100 + i)));
      c.objectNames.push_back("object_" + std::to_string(i));
      assets.push_back(sw::bundler::AssetSource::Sprite(c.objectNames.back(), c.objects.back()));
    }
    auto bundle = sw::bundler::BuildBundle("puzzle_bench", assets);
    if (!bundle) {
      std::fprintf(stderr, "bundle_bench: %s\n", bundle.error().c_str());
      std::abort();
    }
    c.bundle = std::move(*bundle);
    return c;
  }();
  return content;
}

void ReportSizes(benchmark::State& state, const Content& c) {
  size_t pngBytes = c.picture.size();
  for (const auto& o : c.objects) pngBytes += o.size();
  state.counters["png_MB"] = static_cast<double>(pngBytes) / 1e6;
  state.counters["bundle_MB"] = static_cast<double>(c.bundle.size()) / 1e6;
}

void BM_PuzzleDecodePngsDirectly(benchmark::State& state) {
  const Content& c = TheContent();
  for (auto _ : state) {
    auto picture = sw::Texture::Decode("sw_image", c.picture);
    benchmark::DoNotOptimize(picture);
    for (int i = 0; i < kObjects; ++i) {
      auto object =
          sw::Texture::Decode(c.objectNames[static_cast<size_t>(i)], c.objects[static_cast<size_t>(i)]);
      benchmark::DoNotOptimize(object);
    }
  }
  ReportSizes(state, c);
}
BENCHMARK(BM_PuzzleDecodePngsDirectly)->Unit(benchmark::kMillisecond);

void BM_PuzzleOpenBundleAndDecode(benchmark::State& state) {
  const Content& c = TheContent();
  for (auto _ : state) {
    // As a request hands it over: the bundle takes its own copy of the bytes.
    auto bundle = sw::Bundle::OpenFromMemory(std::span<const uint8_t>(c.bundle));
    if (!bundle) {
      state.SkipWithError(bundle.error().c_str());
      break;
    }
    auto definition = (*bundle)->LoadText("sw.json");
    auto picture = (*bundle)->LoadSheet("sw_res_image");
    benchmark::DoNotOptimize(definition);
    benchmark::DoNotOptimize(picture);
    for (const auto& name : c.objectNames) {
      auto object = (*bundle)->LoadSprite(name);
      benchmark::DoNotOptimize(object);
    }
    (*bundle)->Release(false);
  }
  ReportSizes(state, c);
}
BENCHMARK(BM_PuzzleOpenBundleAndDecode)->Unit(benchmark::kMillisecond);

// The bookkeeping alone: open the archive, read and check the index.
void BM_PuzzleOpenBundleOnly(benchmark::State& state) {
  const Content& c = TheContent();
  for (auto _ : state) {
    auto bundle = sw::Bundle::OpenFromMemory(std::span<const uint8_t>(c.bundle));
    if (!bundle) {
      state.SkipWithError(bundle.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(bundle);
    (*bundle)->Release(false);
  }
}
BENCHMARK(BM_PuzzleOpenBundleOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
