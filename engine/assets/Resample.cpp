/*
 * Resizes an RGBA8 picture in two passes, across and then down, which costs far fewer reads than a
 * square filter. TapsFor works out each axis's source pixels and weights once, and ResampleRgba
 * applies them. Output rows are made top to bottom, pulling in horizontally resampled source rows
 * as needed and keeping them in a ring. Sums stay premultiplied floats until the last step turns
 * them back into straight alpha bytes.
 */
#include "engine/assets/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/EdgeBleed.h"

namespace sw {
namespace {

constexpr double kLobes = 3;

double Lanczos(double x) {
  x = std::fabs(x);
  // The formula below is 0/0 at the centre, where its limit is 1.
  if (x < 1e-9) return 1;
  if (x >= kLobes) return 0;
  const double px = std::numbers::pi * x;
  // Negative between one and two pixels out (about -0.135 at 1.5), so sums can leave 0..255 and
  // need clamping.
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// Along one axis, for each output pixel: the first source pixel it reads and the weights of that
// one and the ones after it (summing to one).
struct Taps {
  std::vector<int> first, count, offset;
  std::vector<float> weights;
  int most = 0;
};

Taps TapsFor(int from, int to) {
  Taps t;
  const double scale = static_cast<double>(to) / from;
  // Shrinking, the filter spreads over every source pixel an output pixel covers.
  const double stretch = std::max(1.0, 1.0 / scale);
  const double support = kLobes * stretch;
  for (int o = 0; o < to; ++o) {
    // Pixel centres lie at halves: going from 100 to 50, output 10 is centred on 21 and reads
    // sources 15 to 27.
    const double centre = (o + 0.5) / scale;
    const int lo = std::max(0, static_cast<int>(std::floor(centre - support)));
    const int hi = std::min(from - 1, static_cast<int>(std::ceil(centre + support)));
    std::vector<double> w;
    double sum = 0;
    for (int s = lo; s <= hi; ++s) {
      w.push_back(Lanczos((s + 0.5 - centre) / stretch));
      sum += w.back();
    }
    t.first.push_back(lo);
    t.count.push_back(static_cast<int>(w.size()));
    t.offset.push_back(static_cast<int>(t.weights.size()));
    // Dividing by the sum keeps brightness even where the picture's edge cuts the filter short.
    for (double x : w) t.weights.push_back(static_cast<float>(sum != 0 ? x / sum : 0));
    t.most = std::max(t.most, static_cast<int>(w.size()));
  }
  return t;
}

}  // namespace

std::vector<uint8_t> ResampleRgba(std::span<const uint8_t> rgba, int w, int h, int toW, int toH) {
  // Widening before multiplying keeps the byte count from overflowing int.
  if (w <= 0 || h <= 0 || toW <= 0 || toH <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return {};
  const Taps across = TapsFor(w, toW), down = TapsFor(h, toH);
  // The source rows resampled across, colours premultiplied by alpha: a window of them at a time,
  // the rows the output row being made reads (each source row is resampled once).
  const size_t rowFloats = static_cast<size_t>(toW) * 4;
  std::vector<float> ring(rowFloats * static_cast<size_t>(down.most));
  std::vector<int> ringRow(static_cast<size_t>(down.most), -1);
  std::vector<float> source(static_cast<size_t>(w) * 4);
  auto across1 = [&](int y) -> const float* {
    // A window has at most down.most consecutive rows, so they never share a slot; windows only
    // move down, so an overwritten row isn't needed again.
    const size_t slot = static_cast<size_t>(y % down.most);
    float* out = ring.data() + slot * rowFloats;
    if (ringRow[slot] == y) return out;
    ringRow[slot] = y;
    const uint8_t* in = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const float a = in[x * 4 + 3];
      for (int c = 0; c < 3; ++c) source[x * 4 + c] = in[x * 4 + c] * a * (1.0f / 255);
      source[x * 4 + 3] = a;
    }
    for (int o = 0; o < toW; ++o) {
      float sum[4] = {0, 0, 0, 0};
      const float* weight = &across.weights[static_cast<size_t>(across.offset[o])];
      const float* px = &source[static_cast<size_t>(across.first[o]) * 4];
      for (int k = 0; k < across.count[o]; ++k, px += 4)
        for (int c = 0; c < 4; ++c) sum[c] += weight[k] * px[c];
      std::copy(sum, sum + 4, out + static_cast<size_t>(o) * 4);
    }
    return out;
  };
  std::vector<uint8_t> out(static_cast<size_t>(toW) * toH * 4);
  std::vector<float> sum(rowFloats);
  for (int oy = 0; oy < toH; ++oy) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* weight = &down.weights[static_cast<size_t>(down.offset[oy])];
    for (int k = 0; k < down.count[oy]; ++k) {
      const float* row = across1(down.first[oy] + k);
      for (size_t i = 0; i < rowFloats; ++i) sum[i] += weight[k] * row[i];
    }
    // An output row has as many bytes as a ring row has floats.
    uint8_t* px = out.data() + static_cast<size_t>(oy) * rowFloats;
    for (int x = 0; x < toW; ++x) {
      const float* s = &sum[static_cast<size_t>(x) * 4];
      const float a = std::clamp(s[3], 0.0f, 255.0f);
      const uint8_t alpha = static_cast<uint8_t>(std::lround(a));
      px[x * 4 + 3] = alpha;
      for (int c = 0; c < 3; ++c)
        px[x * 4 + c] =
            alpha == 0 ? 0 : static_cast<uint8_t>(std::lround(std::clamp(s[c] * 255 / s[3], 0.0f, 255.0f)));
    }
  }
  BleedRows(out.data(), toW, toH, 0, toH);
  return out;
}

}  // namespace sw
