// The window's idle check: a frame that would draw exactly what is on the
// screen counts as unchanged; any change of what is drawn counts. And what the
// draw list leaves out because it would change no pixel.

#include "engine/render/FrameChange.h"

#include <gtest/gtest.h>

#include <functional>

namespace sw {
namespace {

struct Frame {
  std::shared_ptr<Texture> picture = Texture::Solid("picture", 2, 2, 0xff0000ffu);
  Rect rect{10, 20, 100, 50};
  Color tint = Color::White();
  BlendMode blend = BlendMode::Alpha;
  std::optional<RectInt> clip;

  DrawList Build() const {
    DrawList list;
    list.AddRect({0, 0, 1080, 1920}, Color::Hex(0xcdeeff));
    if (clip) list.PushClip(*clip);
    list.AddRect(rect, tint, picture, {0, 0, 1, 1}, blend);
    if (clip) list.PopClip();
    return list;
  }
};

TEST(FrameChange, OnlyAFrameDrawingTheSameAsTheLastIsUnchanged) {
  const std::vector<std::pair<const char*, std::function<void(Frame&)>>> changes = {
      {"moved a tenth of a pixel", [](Frame& f) { f.rect.x += 0.1f; }},
      {"faded", [](Frame& f) { f.tint.a = 0.99f; }},
      {"another texture", [](Frame& f) { f.picture = Texture::Solid("other", 2, 2, 0xff0000ffu); }},
      {"its texture's pixels replaced",
       [](Frame& f) { f.picture->SetPixels(2, 2, std::vector<uint8_t>(16, 7)); }},
      {"another blend", [](Frame& f) { f.blend = BlendMode::Additive; }},
      {"clipped",
       [](Frame& f) {
         f.clip = RectInt{0, 0, 50, 50};
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Frame frame;
    FrameChangeTracker tracker;
    EXPECT_TRUE(tracker.Changed(frame.Build())) << "nothing drawn yet";
    tracker.Remember(frame.Build());
    EXPECT_FALSE(tracker.Changed(frame.Build())) << "the same frame again";
    change(frame);
    EXPECT_TRUE(tracker.Changed(frame.Build()));
    tracker.Remember(frame.Build());
    EXPECT_FALSE(tracker.Changed(frame.Build()));
    tracker.Forget();
    EXPECT_TRUE(tracker.Changed(frame.Build())) << "forgotten: the next frame draws";
  }
  // One more triangle drawn, or one fewer.
  FrameChangeTracker tracker;
  Frame frame;
  DrawList more = frame.Build();
  tracker.Remember(more);
  more.AddRect({0, 0, 1, 1}, Color::Black());
  EXPECT_TRUE(tracker.Changed(more));
  tracker.Remember(more);
  EXPECT_TRUE(tracker.Changed(frame.Build()));
}

TEST(DrawListTransparency, WhollyTransparentBlendedTrianglesAreLeftOut) {
  // A faded-out overlay changes no pixel under alpha or additive blending; under
  // multiply or no blending it still does, and a partly visible mesh is kept whole.
  const Color clear{1, 1, 1, 0};
  struct Case {
    BlendMode blend;
    Color first, second;
    size_t triangles;
  };
  const Case cases[] = {
      {BlendMode::Alpha, clear, clear, 0},
      {BlendMode::Additive, clear, clear, 0},
      {BlendMode::Multiply, clear, clear, 2},
      {BlendMode::None, clear, clear, 2},
      {BlendMode::Alpha, clear, Color{1, 1, 1, 0.01f}, 2},
  };
  for (const Case& c : cases) {
    DrawList list;
    const DrawVertex v[4] = {{{0, 0}, c.first, {0, 0}},
                             {{1080, 0}, c.first, {1, 0}},
                             {{1080, 1920}, c.second, {1, 1}},
                             {{0, 1920}, c.first, {0, 1}}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(nullptr, c.blend, v, 4, idx, 6);
    EXPECT_EQ(list.triangleCount(), c.triangles) << static_cast<int>(c.blend);
    EXPECT_EQ(list.commands().size(), c.triangles ? 1u : 0u);
  }
}

}  // namespace
}  // namespace sw
