// The UI's tween shortcuts: colours, fades, fills and material parameters
// reach the graphics, and stop with them.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// Starts tweens on images, texts, canvas groups and a shared material, steps the engine a set
// number of frames, and compares the values and the generated meshes with hand-worked ones. The
// fixture places graphics on a headless canvas and gives a loop over the engine's step. Frame
// counts stand for time at 60 steps a second, plus one frame before a new tween starts to move.
class ImageTweensTest : public HeadlessCanvasTest {
 protected:
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Step();
  }
  Image* MakeImage(const char* name = "img") {
    return Place(name, {10, 10, 100, 100})->AddComponent<Image>();
  }
};

TEST_F(ImageTweensTest, FadesAndColoursReachImagesTextsAndGroups) {
  Image* img = MakeImage();
  img->SetColor(Color(1, 0, 0, 1));
  auto* text = Place("label", {10, 150, 300, 60})->AddComponent<Text>();
  text->SetText("Hola");
  auto* group = Place("group", {0, 0, 10, 10})->AddComponent<CanvasGroup>();
  // Asking for the mesh lays the text out now, so that this first layout is already in the count
  // that the last check compares with.
  text->GetMesh();
  const size_t builds = text->layoutBuilds();

  DOFade(img, 0.0f, 1.0).SetEase(Ease::Linear);
  DOColor(text, Color(0, 0, 1, 0.5f), 1.0).SetEase(Ease::Linear);
  DOFade(group, 0.25f, 1.0).SetEase(Ease::Linear);
  // 31 frames give 30 steps of progress, half of the one second: the group goes from 1 towards
  // 0.25 and stands at 1 - 0.75 / 2 = 0.625.
  Frames(31);  // the tweens start on the frame after they are made
  EXPECT_NEAR(img->alpha(), 0.5f, 0.02f);
  EXPECT_EQ(img->color().r, 1.0f) << "a fade keeps the colour";
  EXPECT_NEAR(text->color().r, 0.5f, 0.02f);
  EXPECT_NEAR(text->color().a, 0.75f, 0.02f);
  EXPECT_NEAR(group->alpha, 0.625f, 0.02f);
  EXPECT_NEAR(img->GetMesh().vertices[0].color.a, 0.5f, 0.02f) << "the mesh follows";

  Frames(40);
  EXPECT_FLOAT_EQ(img->alpha(), 0.0f);
  EXPECT_EQ(text->color(), Color(0, 0, 1, 0.5f));
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_EQ(text->GetMesh().vertices[0].color, Color(0, 0, 1, 0.5f));
  EXPECT_EQ(text->layoutBuilds(), builds) << "colour tweens never lay the text out again";
}

TEST_F(ImageTweensTest, FillAndMaterialParametersTween) {
  Image* bar = MakeImage("bar");
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  bar->SetFillAmount(0);
  DOFillAmount(bar, 1.0f, 0.5).SetEase(Ease::Linear);

  auto shine = MaterialLibrary::CreateShine();
  Image* a = MakeImage("a");
  Image* b = MakeImage("b");
  a->SetMaterial(shine);
  b->SetMaterial(shine);
  DOFloat(shine, kShineLocation, 1.0f, 1.0).SetEase(Ease::Linear);

  // 15 steps of progress are 0.25 s, half of the fill's 0.5 s, so 50 of the bar's 100 units are
  // drawn.
  Frames(16);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.04f);
  EXPECT_NEAR(bar->GetMesh().vertices[2].position.x - bar->GetMesh().vertices[0].position.x, 50, 4);
  Frames(15);
  // The shine is now half way too; 0.25 on a linear path to 1 means that it set out from -0.5.
  EXPECT_NEAR(shine->GetFloat(kShineLocation), 0.25f, 0.03f);
  EXPECT_GT(a->GetMesh().sections.size(), 1u) << "the band is over the image half way";
  EXPECT_GT(b->GetMesh().sections.size(), 1u);
  Frames(40);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(shine->GetFloat(kShineLocation), 1.0f);
  EXPECT_EQ(a->GetMesh().sections.size(), 1u) << "crossed: no band";
}

TEST_F(ImageTweensTest, TweensStopWithTheirGraphicAndNullsAreHarmless) {
  Image* img = MakeImage();
  Tween t = DOFade(img, 0.0f, 1.0);
  Frames(5);
  EXPECT_TRUE(t.IsActive());
  // Ten frames are far less than the tween's one second, so it can only be inactive below because
  // its image is gone.
  Object::Destroy(img->object());
  Frames(5);
  EXPECT_FALSE(t.IsActive());

  // DOFade takes graphics and groups alike, so a bare nullptr would not say which overload is
  // meant.
  EXPECT_FALSE(DOFade(static_cast<Graphic*>(nullptr), 0, 1));
  EXPECT_FALSE(DOFillAmount(nullptr, 0, 1));
  EXPECT_FALSE(DOFloat(nullptr, kShineLocation, 0, 1));
}

}  // namespace
}  // namespace sw
