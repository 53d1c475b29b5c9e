// Shadow and outline: copies of a graphic's vertices, offset and tinted,
// drawn beneath it, on images and texts alike.

#include "engine/ui/MeshEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// Compares a graphic's mesh before and after a shadow or an outline is added, then draws both
// effects and reads pixels back. The plain vertices are copied first, and the effect's output is
// measured against them: the copies come first in the vertex list and the graphic's own vertices
// last. That order also decides what is painted on top. Each change to an effect is followed by a
// new request for the mesh, which has to show it without a frame in between.
class MeshEffectsTest : public HeadlessCanvasTest {
 protected:
  Image* MakeImage(Rect r = {50, 50, 100, 80}) {
    auto* img = Place("img", r)->AddComponent<Image>();
    // An alpha below 1 makes the multiplication with the effect's alpha visible in the results.
    img->SetColor(Color(1, 1, 1, 0.8f));
    return img;
  }
  // The vertices of the graphic alone, before any effect.
  static std::vector<MeshVertex> Plain(Graphic& g) { return g.GetMesh().vertices; }
};

TEST_F(MeshEffectsTest, ShadowAddsOneOffsetTintedCopyBeneath) {
  Image* img = MakeImage();
  // This has to come before the shadow is added, as the mesh requested afterwards includes the
  // copy.
  const std::vector<MeshVertex> plain = Plain(*img);
  auto* shadow = img->object()->AddComponent<Shadow>();
  shadow->SetEffectColor(Color(0, 0, 0, 0.5f));
  shadow->SetEffectDistance({15, -6});

  const Mesh& m = img->GetMesh();
  ASSERT_EQ(m.vertices.size(), plain.size() * 2);
  // Two quads of two triangles each: one for the shadow, one for the image.
  ASSERT_EQ(m.indices.size(), 12u);
  // The copy is drawn first: the first section's triangles use the shadow's vertices.
  ASSERT_GE(m.sections.size(), 2u);
  // Reading through the indices tests what is really drawn first, not merely what is stored first.
  // The expected alpha is 0.5 * 0.8 = 0.4.
  for (uint32_t i = 0; i < m.sections[0].indexCount; ++i) {
    const MeshVertex& v = m.vertices[m.indices[m.sections[0].firstIndex + i]];
    EXPECT_EQ(v.color, Color(0, 0, 0, 0.5f * 0.8f)) << "effect alpha times the graphic's alpha";
  }
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(m.vertices[i].position, plain[i].position + Vec2(15, -6));
    EXPECT_EQ(m.vertices[plain.size() + i].position, plain[i].position) << "the graphic itself stays put";
    EXPECT_EQ(m.vertices[plain.size() + i].color, plain[i].color);
  }

  // With the graphic's alpha left out, the shadow keeps its own 0.5 however faint the image is.
  shadow->SetUseGraphicAlpha(false);
  EXPECT_EQ(img->GetMesh().vertices[0].color, Color(0, 0, 0, 0.5f));

  shadow->SetEnabled(false);
  EXPECT_EQ(img->GetMesh().vertices.size(), plain.size()) << "a disabled effect leaves the mesh alone";
}

TEST_F(MeshEffectsTest, OutlineCopiesToTheDiagonalsOrToAllEightNeighbours) {
  struct Case {
    bool eight;
    std::set<std::pair<float, float>> offsets;
  };
  const Case cases[] = {
      {false, {{3, 2}, {3, -2}, {-3, 2}, {-3, -2}}},
      {true, {{3, 2}, {3, -2}, {-3, 2}, {-3, -2}, {3, 0}, {-3, 0}, {0, 2}, {0, -2}}},
  };
  Image* img = MakeImage();
  const std::vector<MeshVertex> plain = Plain(*img);
  auto* outline = img->object()->AddComponent<Outline>();
  outline->SetEffectDistance({3, 2});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eight ? "eight" : "four");
    outline->SetEightCopies(c.eight);
    const Mesh& m = img->GetMesh();
    const size_t copies = c.offsets.size();
    // A four-vertex image gives 4 * 5 = 20 vertices with four copies and 4 * 9 = 36 with eight.
    ASSERT_EQ(m.vertices.size(), plain.size() * (copies + 1));
    // A set leaves the order of the copies open, yet two copies with the same offset would leave
    // it one short and fail the comparison.
    std::set<std::pair<float, float>> seen;
    for (size_t k = 0; k < copies; ++k) {
      // The first vertex gives the offset of copy k, and the loop then holds the other vertices to
      // it, so a stretched copy would fail.
      Vec2 d = m.vertices[k * plain.size()].position - plain[0].position;
      seen.insert({d.x, d.y});
      for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(m.vertices[k * plain.size() + i].position - plain[i].position, d) << "a copy moves as one";
      }
    }
    EXPECT_EQ(seen, c.offsets);
  }
}

TEST_F(MeshEffectsTest, TextShadowCopiesEveryGlyphAndSkipsAdditiveBands) {
  auto* text = Place("label", {20, 100, 280, 60})->AddComponent<Text>();
  text->SetText("Sombra");
  const size_t plain = text->GetMesh().vertices.size();
  // Six letters with one quad each are 24 vertices, and the shadow makes them 48.
  ASSERT_EQ(plain, 6u * 4);
  text->object()->AddComponent<Shadow>()->SetEffectDistance({2, -2});
  EXPECT_EQ(text->GetMesh().vertices.size(), plain * 2);

  // A shining image: its additive band casts no shadow.
  Image* img = MakeImage();
  img->SetMaterial(MaterialLibrary::CreateShine());
  img->material->SetFloat(kShineLocation, 0.25f);
  const Mesh& shining = img->GetMesh();
  // What remains beyond the sprite's four vertices belongs to the band. It is kept as a number,
  // taken before the shadow changes the mesh.
  size_t bandVertices = shining.vertices.size() - 4;
  // Without a band the last check would hold even if bands were copied.
  ASSERT_GT(bandVertices, 0u);
  img->object()->AddComponent<Shadow>();
  EXPECT_EQ(img->GetMesh().vertices.size(), 4 + bandVertices + 4) << "only the sprite quad is copied";
}

TEST_F(MeshEffectsTest, ShadowAndOutlineShowOnScreen) {
  Image* img = MakeImage({100, 100, 100, 100});
  img->SetColor(Color::White());
  auto* shadow = img->object()->AddComponent<Shadow>();
  shadow->SetEffectColor(Color(1, 0, 0, 1));
  shadow->SetEffectDistance({20, -20});

  auto* title = Place("title", {10, 230, 300, 80})->AddComponent<Text>();
  title->SetFontSize(44);
  title->SetAlignment(TextAnchor::MiddleCenter);
  title->SetText("<b>¡Muy bien!</b>");
  title->SetColor(Color(1, 0.85f, 0.2f));
  auto* outline = title->object()->AddComponent<Outline>();
  outline->SetEffectColor(Color(0.35f, 0.12f, 0.05f));
  outline->SetEffectDistance({2.5f, 2.5f});
  outline->SetEightCopies(true);
  title->object()->AddComponent<Shadow>()->SetEffectDistance({3, -4});

  DrawFrame(Color(0.2f, 0.5f, 0.8f), "mesh-effects");
  // The image covers 100 to 200 on both axes, its shadow 120 to 220 across and 80 to 180 up. So
  // (150, 150) lies in both, (210, 90) in the shadow alone and (90, 150) left of both.
  Color covered = CanvasPixel(150, 150), shadowOnly = CanvasPixel(210, 90), neither = CanvasPixel(90, 150);
  EXPECT_GT(Brightness(covered), 0.95f) << "the image on top of its shadow";
  EXPECT_GT(shadowOnly.r, 0.9f);
  EXPECT_LT(shadowOnly.g, 0.1f) << "the red shadow, offset right and down";
  EXPECT_NEAR(neither.b, 0.8f, 0.02f) << "background";
}

}  // namespace
}  // namespace sw
