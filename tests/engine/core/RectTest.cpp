// Anchored rectangles, world corners and screen-to-local conversion through
// the camera and the canvas scaler.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Camera.h"

namespace sw::test {
namespace {

class RectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Get().SetScreen(540, 960, 160);  // half the reference resolution
    Object* camObj = Object::Create("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    camera = camObj->AddComponent<Camera>();
    Object* canvasObj = Object::CreateRect("Canvas");
    canvasObj->AddComponent<CanvasScaler>();
    canvas = canvasObj->AddComponent<Canvas>();
  }
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(RectTest, CanvasScalerMapsTheReferenceResolution) {
  canvas->Apply();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  Rect r = canvas->object()->transform().rect();
  EXPECT_FLOAT_EQ(r.width, 1080);
  EXPECT_FLOAT_EQ(r.height, 1920);
  // Its corners fill the camera's view: 10 units tall, 5.625 wide.
  auto corners = canvas->object()->transform().GetWorldCorners();
  ExpectNear(corners[0], {-2.8125f, -5, 0});
  ExpectNear(corners[2], {2.8125f, 5, 0});
}

// The canvas's size in reference units on a few screen shapes: the blend by
// default, and with keepReferenceWidth never narrower than the reference on
// tall phones while wider screens keep the blend.
TEST(CanvasScalerTest, KeepReferenceWidthMatchesTheWidthOnlyOnNarrowScreens) {
  struct Case {
    int width, height;
    bool keep;
    float unitsWide;
  };
  const Case cases[] = {
      {1080, 1920, false, 1080}, {1080, 1920, true, 1080},  // the reference itself
      {1080, 2400, false, 966},  {1080, 2400, true, 1080},  // a tall phone: the blend cuts the sides
      {1536, 2048, false, 1247}, {1536, 2048, true, 1247},  // a tablet keeps the blend
  };
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.keepReferenceWidth = c.keep;
    const float scale = scaler.ComputeScaleFactor(c.width, c.height);
    EXPECT_NEAR(c.width / scale, c.unitsWide, 1.0f) << c.width << "x" << c.height << " keep " << c.keep;
  }
}

struct AnchorCase {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedLocalRect;  // in the parent's local space
};

TEST_F(RectTest, AnchorsAndPivotsPlaceTheRectangle) {
  // Parent 400 x 200 centred at its pivot.
  Object* parent = Object::CreateRect("parent", canvas->object());
  parent->transform().SetSizeDelta({400, 200});
  const AnchorCase cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {-190, -80, 100, 50}},        // bottom-left corner
      {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {100, 50, 100, 50}},            // top-right corner
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}},  // stretched with insets
      {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {5, 0}, {60, 60}, {-195, -30, 60, 60}},   // left edge, mid-height
  };
  for (const auto& c : cases) {
    Object* child = Object::CreateRect("child", parent);
    Transform& t = child->transform();
    t.SetAnchors(c.anchorMin, c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchoredPosition);
    t.SetSizeDelta(c.sizeDelta);
    Rect own = t.rect();
    Vec3 lp = t.localPosition();
    Rect inParent{lp.x + own.x, lp.y + own.y, own.width, own.height};
    EXPECT_NEAR(inParent.x, c.expectedLocalRect.x, 1e-3);
    EXPECT_NEAR(inParent.y, c.expectedLocalRect.y, 1e-3);
    EXPECT_NEAR(inParent.width, c.expectedLocalRect.width, 1e-3);
    EXPECT_NEAR(inParent.height, c.expectedLocalRect.height, 1e-3);
  }
}

TEST_F(RectTest, LocalPositionAndAnchoredPositionAgree) {
  Object* parent = Object::CreateRect("parent", canvas->object());
  parent->transform().SetSizeDelta({400, 200});
  Object* child = Object::CreateRect("child", parent);
  child->transform().SetAnchors({1, 0}, {1, 0});
  child->transform().SetLocalPosition({150, -50, 3});
  EXPECT_NEAR(child->transform().anchoredPosition().x, -50, 1e-4);
  EXPECT_NEAR(child->transform().anchoredPosition().y, 50, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().z, 3, 1e-4);
}

TEST_F(RectTest, ScreenToLocalUndoesRotationAndScale) {
  Object* box = Object::CreateRect("box", canvas->object());
  box->transform().SetSizeDelta({200, 100});
  box->transform().SetAnchoredPosition({100, 0});
  box->transform().SetLocalRotation(90);
  box->transform().SetLocalScale({2, 2, 1});
  // The box's local point (50, 0) lies 100 reference units above its centre
  // after the quarter turn and the doubling: screen centre is (270, 480),
  // the box centre 100 reference units right = 50 px, and then 100 up = 50 px.
  auto local =
      RectUtility::ScreenPointToLocalPointInRectangle(box->transform(), {270 + 50, 480 + 50}, camera);
  ASSERT_TRUE(local.has_value());
  EXPECT_NEAR(local->x, 50, 1e-2);
  EXPECT_NEAR(local->y, 0, 1e-2);
  EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(box->transform(), {320, 530}, camera));
  EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(box->transform(), {320 + 60, 530}, camera));
  // World corners turn with it: the local corner (-100, -50), doubled and
  // turned, lies (100, -200) canvas units = (50, -100) px from the box centre.
  auto corners = box->transform().GetWorldCorners();
  Vec2 screenBL = RectUtility::WorldToScreen(corners[0], camera);
  EXPECT_NEAR(screenBL.x, 320 + 50, 1e-2);
  EXPECT_NEAR(screenBL.y, 480 - 100, 1e-2);
  Rect bounds = RectUtility::ScreenBounds(box->transform());
  EXPECT_NEAR(bounds.width, 100, 1e-2);
  EXPECT_NEAR(bounds.height, 200, 1e-2);
}

TEST_F(RectTest, OverlayCanvasWorksInScreenPixels) {
  canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  canvas->Apply();
  Object* box = Object::CreateRect("box", canvas->object());
  box->transform().SetAnchors({0, 0}, {0, 0});
  box->transform().SetPivot({0, 0});
  box->transform().SetSizeDelta({100, 100});
  EXPECT_EQ(RectUtility::CameraFor(box), nullptr);
  Rect bounds = RectUtility::ScreenBounds(box->transform());
  EXPECT_NEAR(bounds.x, 0, 1e-3);
  EXPECT_NEAR(bounds.width, 50, 1e-3);
}

}  // namespace
}  // namespace sw::test
