// The cut of a frame's draws to what later opaque rectangles leave showing, and the fill figure.

#include "engine/render/Coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sw {
namespace {

// The pixel loops below run x and y from 0 to this rectangle's width and height, so its origin has
// to stay at (0, 0). The expected part counts and areas are worked out for this size.
constexpr RectInt kScreen{0, 0, 200, 300};

struct Draw {
  Rect rect;
  BlendMode blend = BlendMode::Alpha;  // how the device draws it
  std::optional<RectInt> clip{};
  float turn = 0;  // degrees about the rectangle's centre
};

// One command per draw (each its own texture, so that none merge).
DrawList Build(const std::vector<Draw>& draws, std::vector<std::shared_ptr<Texture>>& keep) {
  DrawList list;
  for (const Draw& d : draws) {
    // The textures go into the caller's vector, so they outlive this function along with the
    // returned list.
    keep.push_back(
        Texture::FromPixels("t" + std::to_string(keep.size()), 1, 1, std::vector<uint8_t>(4, 255)));
    if (d.clip) list.PushClip(*d.clip);
    const Vec2 c = d.rect.center();
    const float r = d.turn * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    DrawVertex v[4];
    const Vec2 corners[4] = {d.rect.min(),
                             {d.rect.x + d.rect.width, d.rect.y},
                             d.rect.max(),
                             {d.rect.x, d.rect.y + d.rect.height}};
    for (int k = 0; k < 4; ++k) {
      const Vec2 o{corners[k].x - c.x, corners[k].y - c.y};
      // An unturned draw takes its corners as they are. Going through the centre and back could
      // round them, and the cases rely on exact edges such as 50.5 and 80.25.
      v[k] = {d.turn == 0 ? corners[k] : Vec2{c.x + o.x * cs - o.y * sn, c.y + o.x * sn + o.y * cs},
              Color::White(),
              {0, 0}};
    }
    // The two triangles share the diagonal from corner 0 to corner 2, so together they fill the
    // rectangle without overlapping.
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    // The list records Alpha whatever `d.blend` says. The blend of each draw reaches
    // PlanVisibleParts through a separate vector with one entry per command.
    list.AddTriangles(keep.back(), BlendMode::Alpha, v, 4, idx, 6);
    // Popping here keeps the clip from applying to the draws that follow.
    if (d.clip) list.PopClip();
  }
  return list;
}

bool Inside(const RectInt& r, int x, int y) {
  // Right and bottom edges are excluded, so parts that touch share no pixel: row 100 belongs to a
  // part starting at y = 100, not to one covering rows 0 to 99.
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Whether the pixel centre (x + 0.5, y + 0.5) is inside a later unblended draw, within its clip.
bool HiddenLater(const std::vector<Draw>& draws, size_t k, int x, int y) {
  for (size_t j = k + 1; j < draws.size(); ++j) {
    const Draw& d = draws[j];
    // Turned draws are skipped because the test below compares against the unturned rectangle.
    if (d.blend != BlendMode::None || d.turn != 0) continue;
    if (d.clip && !Inside(*d.clip, x, y)) continue;
    const float px = x + 0.5f, py = y + 0.5f;
    // A centre lying exactly on an edge does not count as hidden. For the rectangle at (50.5,
    // 80.25) sized 100 x 120, columns 51 to 149 and rows 80 to 199 are hidden, while column 50,
    // with its centre at 50.5, must still be kept by the draws beneath.
    if (px > d.rect.x && px < d.rect.x + d.rect.width && py > d.rect.y && py < d.rect.y + d.rect.height)
      return true;
  }
  return false;
}

// Each case checks the returned flag, the number of parts per draw, and then every screen pixel
// against a brute-force answer from HiddenLater. An expected count of 0 means that the draw is
// hidden completely.
TEST(CoverageTest, DrawsKeepEveryPixelNoLaterOpaqueRectangleCoversAndDrawNoPixelTwice) {
  const struct {
    const char* what;
    std::vector<Draw> draws;
    std::vector<size_t> parts;  // of each draw
    bool covered = false;       // one opaque rectangle covers the screen: no clearing needed
  } cases[] = {
      {"nothing opaque: each draw whole, once", {{{0, 0, 200, 300}}, {{0, 100, 200, 100}}}, {1, 1}},
      {"the backdrop under an opaque band as wide as the screen: the bands above and below",
       {{{0, 0, 200, 300}}, {{0, 100, 200, 100}, BlendMode::None}},
       {2, 1}},
      {"an opaque picture over the whole screen hides all beneath",
       {{{0, 0, 200, 300}}, {{20, 20, 50, 50}}, {{-10, -10, 220, 320}, BlendMode::None}},
       {0, 0, 1},
       true},
      {"an opaque draw hides nothing drawn after it",
       {{{0, 0, 200, 300}, BlendMode::None}, {{0, 0, 200, 300}}},
       {1, 1},
       true},
      {"an opaque rectangle inside the backdrop: four parts around it",
       {{{0, 0, 200, 300}}, {{50.5f, 80.25f, 100, 120}, BlendMode::None}},
       {4, 1}},
      {"a second rectangle that would cut more than four parts is passed over",
       {{{0, 0, 200, 300}}, {{50, 20, 100, 100}, BlendMode::None}, {{50, 180, 100, 100}, BlendMode::None}},
       {4, 1, 1}},
      {"a turned opaque picture hides nothing",
       {{{0, 0, 200, 300}}, {{-20, -20, 240, 340}, BlendMode::None, {}, 10}},
       {1, 1}},
      {"an opaque picture hides only what its clip lets it draw",
       {{{0, 0, 200, 300}}, {{0, 0, 200, 300}, BlendMode::None, RectInt{0, 0, 200, 150}}},
       {1, 1}},
      {"a draw's own clip bounds its parts",
       {{{0, 0, 200, 300}, BlendMode::Alpha, RectInt{0, 150, 200, 150}}, {{0, 0, 200, 200}, BlendMode::None}},
       {1, 1}},
      {"rectangles too small to matter hide nothing",
       {{{0, 0, 200, 300}}, {{10, 10, 40, 40}, BlendMode::None}},
       {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<Texture>> keep;
    const DrawList list = Build(c.draws, keep);
    // Parts are matched to draws by command index, so a merged command would shift every later
    // comparison; the test stops here in that case.
    ASSERT_EQ(list.commands().size(), c.draws.size());
    std::vector<BlendMode> blends;
    for (const Draw& d : c.draws) blends.push_back(d.blend);
    std::vector<DrawPart> parts;
    EXPECT_EQ(PlanVisibleParts(list, blends, kScreen, parts), c.covered);
    for (size_t k = 0; k < c.draws.size(); ++k) {
      SCOPED_TRACE("draw " + std::to_string(k));
      std::vector<RectInt> mine;
      for (const DrawPart& p : parts)
        if (p.command == k) mine.push_back(p.clip);
      EXPECT_EQ(mine.size(), c.parts[k]);
      // Every pixel of the draw that nothing later hides is in exactly one of its parts; no part
      // reaches outside the draw's clip.
      const Draw& d = c.draws[k];
      // Bad pixels are counted and checked once per draw, so a broken plan gives one failure
      // instead of up to 60000.
      int wrong = 0;
      for (int y = 0; y < kScreen.height; ++y) {
        for (int x = 0; x < kScreen.width; ++x) {
          int in = 0;
          for (const RectInt& r : mine) in += Inside(r, x, y) ? 1 : 0;
          const bool drawn = x + 0.5f > d.rect.x && x + 0.5f < d.rect.x + d.rect.width &&
                             y + 0.5f > d.rect.y && y + 0.5f < d.rect.y + d.rect.height &&
                             (!d.clip || Inside(*d.clip, x, y));
          // A pixel is wrong if two parts hold it, if a part holds it outside the draw's clip, or
          // if it shows but no part holds it. Keeping a pixel that is hidden later is allowed,
          // since the plan may pass over small or extra rectangles. Turned draws skip the last
          // check because `drawn` is worked out from the unturned rectangle.
          if (in > 1 || (in == 1 && d.clip && !Inside(*d.clip, x, y)) ||
              (in == 0 && drawn && d.turn == 0 && !HiddenLater(c.draws, k, x, y)))
            ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
    // Parts come in the draws' order.
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1].command, parts[i].command);
  }
}

TEST(CoverageTest, TwoTrianglesOnOneEdgeAreNoRectangle) {
  // Both halves hold the top edge: together they leave the bottom corners' triangle uncovered.
  std::vector<std::shared_ptr<Texture>> keep{Texture::FromPixels("b", 1, 1, std::vector<uint8_t>(4, 255)),
                                             Texture::FromPixels("t", 1, 1, std::vector<uint8_t>(4, 255))};
  DrawList list;
  const DrawVertex backdrop[4] = {{{0, 0}, Color::White(), {}},
                                  {{200, 0}, Color::White(), {}},
                                  {{200, 300}, Color::White(), {}},
                                  {{0, 300}, Color::White(), {}}};
  const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
  list.AddTriangles(keep[0], BlendMode::Alpha, backdrop, 4, quad, 6);
  // Each triangle has an area of 30000, so the sum equals the full 60000 of the screen, and their
  // bounds match it too. They overlap by 15000, though, and really cover only 45000, so neither
  // total area nor bounds is enough to recognise a rectangle.
  const uint32_t sameEdge[6] = {0, 1, 2, 0, 1, 3};
  list.AddTriangles(keep[1], BlendMode::None, backdrop, 4, sameEdge, 6);
  std::vector<DrawPart> parts;
  PlanVisibleParts(list, std::vector<BlendMode>{BlendMode::Alpha, BlendMode::None}, kScreen, parts);
  // The size has to be right before the first part is read below.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].command, 0u);
  // The backdrop comes back as one uncut part, which shows that the second draw was not taken as
  // an opaque cover.
  EXPECT_EQ(parts[0].clip, kScreen);
}

// The expected figures are the rectangle's area inside the clip: x from 100 to 300 cut at 200
// leaves 100 x 300 = 30000, and a band 50 high leaves 200 x 50 = 10000.
TEST(CoverageTest, CoveredPixelsCountTheTrianglesWithinTheClip) {
  const struct {
    const char* what;
    Rect rect;
    RectInt clip;
    double pixels;
  } cases[] = {
      {"whole", {0, 0, 200, 300}, kScreen, 60000},
      {"half outside the clip", {100, 0, 200, 300}, kScreen, 30000},
      {"clipped to a band", {0, 0, 200, 300}, {0, 100, 200, 50}, 10000},
      {"outside", {0, 0, 20, 20}, {50, 50, 10, 10}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<Texture>> keep;
    const DrawList list = Build({{c.rect}}, keep);
    // The clip is handed over in the call; the draw itself was recorded without one. Index 0 is
    // the list's only command.
    EXPECT_NEAR(CoveredPixels(list, 0, c.clip), c.pixels, 0.01);
  }
}

}  // namespace
}  // namespace sw
