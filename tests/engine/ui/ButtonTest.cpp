// Buttons: a tap raises onClick only while the button is interactable (its
// own flag and the canvas groups above it); a button that is not
// interactable still stops the tap; the colour tint follows the press.

#include <gmock/gmock.h>

#include "EventSystemTestScene.h"
#include "engine/ui/Button.h"

namespace sw::test {
namespace {

class ButtonTest : public UiScene {
 protected:
  Button* MakeButton(Object* parent, const char* name, Rect r, int* clicks) {
    RawImage* img = Box(parent, name, r, Color(0.2f, 0.6f, 1.0f));
    auto* b = img->object()->AddComponent<Button>();
    b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  // Colour of the first vertex of a graphic's mesh as it will be drawn.
  static Color Drawn(Graphic* g) { return g->GetMesh().vertices.at(0).color; }
};

void ExpectNear(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-3f);
  EXPECT_NEAR(got.g, want.g, 1e-3f);
  EXPECT_NEAR(got.b, want.b, 1e-3f);
  EXPECT_NEAR(got.a, want.a, 1e-3f);
}

TEST_F(ButtonTest, InteractableDecidesWhetherATapClicks) {
  int below = 0, clicks = 0;
  MakeButton(canvas, "below", {0, 0, 600, 600}, &below);
  Button* button = MakeButton(canvas, "button", {100, 100, 300, 300}, &clicks);

  Tap({200, 200});
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1) << "a button that is not interactable does nothing";
  EXPECT_EQ(below, 0) << "...and the tap stops at it";
  button->Press();
  EXPECT_EQ(clicks, 1) << "pressing it by hand does nothing either";

  button->SetInteractable(true);
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({200, 200});
  EXPECT_EQ(clicks, 1) << "a canvas group above can switch interaction off";
  DumpFields f;
  button->Dump(f);
  EXPECT_EQ(std::get<bool>(f.fields().at(0).second), false);
  EXPECT_EQ(f.fields().at(0).first, "interactable");

  group->interactable = true;
  button->Press();
  EXPECT_EQ(clicks, 2);
  button->object()->SetActive(false);
  button->Press();
  Tap({200, 200});
  EXPECT_EQ(clicks, 2) << "an inactive button neither clicks nor stops the tap";
  EXPECT_EQ(below, 1);
}

TEST_F(ButtonTest, TintFollowsThePressOnTopOfTheGraphicsOwnColour) {
  int clicks = 0;
  Button* button = MakeButton(canvas, "button", {100, 100, 300, 300}, &clicks);
  Graphic* g = button->targetGraphic();
  ASSERT_NE(g, nullptr) << "the graphic on the same object is the default target";
  ColorBlock colors;
  colors.normalColor = Color::White();
  colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  colors.disabledColor = Color(1, 1, 1, 0.25f);
  colors.fadeDuration = 0.1f;
  button->SetColors(colors);
  Frames();
  const Color own(0.2f, 0.6f, 1.0f);
  ExpectNear(Drawn(g), own);

  Down({200, 200});
  EXPECT_EQ(button->state(), Selectable::State::Pressed);
  // The fade is on unscaled time: 0.05 s in (3 steps of 1/60), it is half way.
  Frames(2);
  float t = 3 * kStep / 0.1f;
  ExpectNear(Drawn(g), own * Color::Lerp(Color::White(), colors.pressedColor, t));
  Frames(6);
  ExpectNear(Drawn(g), own * colors.pressedColor);

  // Game code recolours the graphic while it is pressed: the tint still applies on top.
  g->SetColor(Color(1, 0, 0));
  ExpectNear(Drawn(g), Color(0.5f, 0, 0));
  Up();
  Frames(10);
  ExpectNear(Drawn(g), Color(1, 0, 0));
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);
  Frames(10);
  EXPECT_EQ(button->state(), Selectable::State::Disabled);
  ExpectNear(Drawn(g), Color(1, 0, 0, 0.25f));

  // Without a transition the graphic shows its own colour whatever the state.
  button->SetTransition(Selectable::Transition::None);
  ExpectNear(Drawn(g), Color(1, 0, 0));
}

TEST_F(ButtonTest, ButtonInsideADragReceiverDoesNotClickWhenDragged) {
  // The button sits in a scroll-like receiver: dragging over it must not press it.
  class Receiver : public Component, public IDragHandler {
   public:
    void OnDrag(PointerEventData&) override { ++drags; }
    int drags = 0;
  };
  Object* list = Box(canvas, "list", {0, 0, 1080, 1000})->object();
  auto* receiver = list->AddComponent<Receiver>();
  int clicks = 0;
  Button* button = MakeButton(list, "button", {100, 100, 300, 300}, &clicks);
  Drag({200, 200}, {200, 380}, 6);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(receiver->drags, 0);
  EXPECT_FALSE(button->isPressed()) << "the drag ended the button's press";
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sw::test
