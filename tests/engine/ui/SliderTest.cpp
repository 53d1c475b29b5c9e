// Sliders: the value follows the finger along the slider's axis, the fill and
// the handle follow the value, the range clamps and rounds.

#include <gmock/gmock.h>

#include "EventSystemTestScene.h"
#include "engine/ui/Slider.h"

namespace sw::test {
namespace {

class SliderTest : public UiScene {
 protected:
  // A 400 x 40 slider at (100, 100) with a fill area and a handle area that
  // span it, as a scene lays one out.
  void SetUp() override {
    UiScene::SetUp();
    RawImage* background = Box(canvas, "slider", {100, 100, 400, 40}, Color(0.8f, 0.8f, 0.8f));
    slider = background->object()->AddComponent<Slider>();
    Object* fillArea = Rectangle(background->object(), "fill area", {0, 0, 400, 40});
    fill = Box(fillArea, "fill", {0, 0, 0, 0}, Color(0.2f, 0.8f, 0.2f))->object();
    fill->transform().SetSizeDelta({0, 0});
    Object* handleArea = Rectangle(background->object(), "handle area", {0, 0, 400, 40});
    handle = Box(handleArea, "handle", {0, 0, 40, 0})->object();
    handle->transform().SetPivot({0.5f, 0.5f});
    handle->transform().SetAnchoredPosition({0, 0});
    handle->transform().SetSizeDelta({40, 0});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->onValueChanged.Add([this](float v) { values.push_back(v); });
  }
  // The handle's centre on screen.
  Vec2 HandleCentre() { return RectUtility::ScreenBounds(handle->transform()).center(); }
  Slider* slider = nullptr;
  Object* fill = nullptr;
  Object* handle = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, PressAndDragSetTheValueAndMoveFillAndHandle) {
  Down({200, 120});  // a quarter of the way along
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  EXPECT_NEAR(fill->transform().anchorMax().x, 0.25f, 1e-4f);
  EXPECT_NEAR(RectUtility::ScreenBounds(fill->transform()).width, 100, 0.01f);
  EXPECT_NEAR(HandleCentre().x, 200, 0.01f);
  // A slider drags from the first movement, below the usual threshold.
  MoveTo({204, 120});
  EXPECT_NEAR(slider->value(), 0.26f, 1e-4f);
  MoveTo({900, 500});
  EXPECT_FLOAT_EQ(slider->value(), 1) << "past the end the value stops at the maximum";
  Up();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(values[0], 0.25f, 1e-4f);

  // A press on the handle does not make it jump to the finger.
  slider->SetValue(0.5f);
  Vec2 c = HandleCentre();
  Down({c.x + 15, 120});
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  MoveTo({c.x + 15 + 40, 120});
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
  Up();
}

TEST_F(SliderTest, RangeWholeNumbersAndDirections) {
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-5f);
  slider->SetValue(-5);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  values.clear();
  slider->SetValueWithoutNotify(7);
  EXPECT_TRUE(values.empty());

  // Right to left: the fill grows from the right edge and the value from the right.
  slider->SetRange(0, 1);
  slider->SetWholeNumbers(false);
  slider->SetDirection(Slider::Direction::RightToLeft);
  Down({400, 120});
  Up();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  EXPECT_NEAR(fill->transform().anchorMin().x, 0.75f, 1e-4f);
  EXPECT_NEAR(fill->transform().anchorMax().x, 1, 1e-4f);

  slider->SetInteractable(false);
  Down({150, 120});
  Up();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f) << "a slider that is not interactable stays put";
}

}  // namespace
}  // namespace sw::test
