#include "engine/render/Coverage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sw {
namespace {

bool Empty(const RectInt& r) {
  return r.width <= 0 || r.height <= 0;
}

RectInt Intersect(const RectInt& a, const RectInt& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// a without b, as up to four disjoint rectangles (bands above and below b, then beside it).
int Subtract(const RectInt& a, const RectInt& b, std::array<RectInt, 4>& out) {
  const RectInt i = Intersect(a, b);
  if (Empty(i)) {
    out[0] = a;
    return 1;
  }
  int n = 0;
  auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) out[n++] = {x, y, w, h};
  };
  add(a.x, a.y, a.width, i.y - a.y);
  add(a.x, i.y + i.height, a.width, a.y + a.height - (i.y + i.height));
  add(a.x, i.y, i.x - a.x, i.height);
  add(i.x + i.width, i.y, a.x + a.width - (i.x + i.width), i.height);
  return n;
}

struct Occluder {
  uint32_t command;
  RectInt rect;
};

// Two triangles that together are exactly the axis-aligned rectangle [x0, x1] x [y0, y1]: each
// vertex a corner, each triangle three different corners, and the corners they leave out opposite.
bool IsQuad(const DrawVertex* v, const uint32_t* t, float& x0, float& y0, float& x1, float& y1) {
  x0 = x1 = v[t[0]].position.x;
  y0 = y1 = v[t[0]].position.y;
  for (int k = 1; k < 6; ++k) {
    const Vec2 p = v[t[k]].position;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (!(x1 > x0 && y1 > y0)) return false;
  int missing[2];
  for (int tri = 0; tri < 2; ++tri) {
    int seen = 0;  // bit (2 * top + right) for each corner
    for (int k = 0; k < 3; ++k) {
      const Vec2 p = v[t[tri * 3 + k]].position;
      if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
      seen |= 1 << ((p.y == y1 ? 2 : 0) + (p.x == x1 ? 1 : 0));
    }
    if (__builtin_popcount(seen) != 3) return false;
    missing[tri] = __builtin_ctz(~seen & 15);
  }
  return (missing[0] ^ missing[1]) == 3;
}

// Rectangles smaller than this hide too little to pay for the parts they cut.
constexpr int kSmallestOccluder = 64 * 64;
// The largest opaque rectangles of a frame are the ones worth cutting around.
constexpr size_t kMostOccluders = 16;
constexpr int kMostParts = 4;

}  // namespace

bool PlanVisibleParts(const DrawList& list, std::span<const BlendMode> blends, RectInt screen,
                      std::vector<DrawPart>& out) {
  out.clear();
  const auto& commands = list.commands();
  const DrawVertex* verts = list.vertices().data();
  const uint32_t* idx = list.indices().data();

  std::vector<Occluder> occluders;
  for (uint32_t k = 0; k < commands.size(); ++k) {
    const DrawCommand& c = commands[k];
    if (k >= blends.size() || blends[k] != BlendMode::None) continue;
    const RectInt base = c.clip ? Intersect(*c.clip, screen) : screen;
    for (uint32_t i = c.firstIndex; i + 6 <= c.firstIndex + c.indexCount;) {
      float x0, y0, x1, y1;
      if (!IsQuad(verts, idx + i, x0, y0, x1, y1)) {
        i += 3;
        continue;
      }
      i += 6;
      // The pixels it paints for sure: those whose centres are inside it, less one at each edge,
      // so that a window's scaling of clip edges can never open a gap beside it; where it runs
      // past the screen's edge, to that edge (the screen's edges scale exactly).
      const int sx1 = screen.x + screen.width, sy1 = screen.y + screen.height;
      const int ix0 = x0 <= screen.x ? screen.x : static_cast<int>(std::ceil(x0)) + 1;
      const int iy0 = y0 <= screen.y ? screen.y : static_cast<int>(std::ceil(y0)) + 1;
      const int ix1 = x1 >= sx1 ? sx1 : static_cast<int>(std::floor(x1)) - 1;
      const int iy1 = y1 >= sy1 ? sy1 : static_cast<int>(std::floor(y1)) - 1;
      const RectInt r = Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, base);
      if (!Empty(r) && int64_t{r.width} * r.height >= kSmallestOccluder) occluders.push_back({k, r});
    }
  }
  const bool covered =
      std::any_of(occluders.begin(), occluders.end(), [&](const Occluder& o) { return o.rect == screen; });
  if (occluders.size() > kMostOccluders) {
    std::partial_sort(occluders.begin(), occluders.begin() + kMostOccluders, occluders.end(),
                      [](const Occluder& a, const Occluder& b) {
                        return int64_t{a.rect.width} * a.rect.height > int64_t{b.rect.width} * b.rect.height;
                      });
    occluders.resize(kMostOccluders);
  }

  std::vector<RectInt> parts, cut;
  std::array<RectInt, 4> pieces;
  for (uint32_t k = 0; k < commands.size(); ++k) {
    const DrawCommand& c = commands[k];
    if (c.indexCount == 0) continue;
    RectInt bounds = c.clip ? Intersect(*c.clip, screen) : screen;
    if (Empty(bounds)) continue;
    // The triangles' own bounds: a clip there changes no pixel and gives the cut less to keep.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
      const Vec2 p = verts[idx[i]].position;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const int bx = static_cast<int>(std::floor(x0)), by = static_cast<int>(std::floor(y0));
    bounds = Intersect(bounds,
                       {bx, by, static_cast<int>(std::ceil(x1)) - bx, static_cast<int>(std::ceil(y1)) - by});
    if (Empty(bounds)) continue;
    parts.assign(1, bounds);
    for (const Occluder& o : occluders) {
      if (o.command <= k) continue;
      cut.clear();
      for (const RectInt& p : parts) {
        const int n = Subtract(p, o.rect, pieces);
        cut.insert(cut.end(), pieces.begin(), pieces.begin() + n);
      }
      if (cut.size() <= kMostParts) parts.swap(cut);
      if (parts.empty()) break;
    }
    for (const RectInt& p : parts) out.push_back({k, p});
  }
  return covered;
}

double CoveredPixels(const DrawList& list, uint32_t command, RectInt clip) {
  const DrawCommand& c = list.commands()[command];
  const DrawVertex* verts = list.vertices().data();
  const uint32_t* idx = list.indices().data();
  const float cx0 = static_cast<float>(clip.x), cy0 = static_cast<float>(clip.y);
  const float cx1 = cx0 + static_cast<float>(clip.width), cy1 = cy0 + static_cast<float>(clip.height);
  double total = 0;
  // Each triangle cut by the clip's four edges in turn (Sutherland-Hodgman), then its area.
  std::vector<Vec2> poly, next;
  for (uint32_t i = c.firstIndex; i + 3 <= c.firstIndex + c.indexCount; i += 3) {
    poly = {verts[idx[i]].position, verts[idx[i + 1]].position, verts[idx[i + 2]].position};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
      auto inside = [&](Vec2 p) {
        switch (edge) {
          case 0:
            return p.x >= cx0;
          case 1:
            return p.x <= cx1;
          case 2:
            return p.y >= cy0;
          default:
            return p.y <= cy1;
        }
      };
      auto crossing = [&](Vec2 a, Vec2 b) {
        const float t = edge == 0   ? (cx0 - a.x) / (b.x - a.x)
                        : edge == 1 ? (cx1 - a.x) / (b.x - a.x)
                        : edge == 2 ? (cy0 - a.y) / (b.y - a.y)
                                    : (cy1 - a.y) / (b.y - a.y);
        return Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      };
      next.clear();
      for (size_t k = 0; k < poly.size(); ++k) {
        const Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
        if (inside(a)) next.push_back(a);
        if (inside(a) != inside(b)) next.push_back(crossing(a, b));
      }
      poly.swap(next);
    }
    double twice = 0;
    for (size_t k = 0; k < poly.size(); ++k) {
      const Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
      twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    total += std::abs(twice) / 2;
  }
  return total;
}

}  // namespace sw
