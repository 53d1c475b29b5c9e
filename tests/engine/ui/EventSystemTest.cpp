// Pointer events: what a tap hits (topmost first, what blocks and what lets
// taps through), clicks against drags, the drag threshold, bubbling to the
// nearest handler, several fingers, and handing a drag on.

#include <gmock/gmock.h>

#include "EventSystemTestScene.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Clicks : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { Journal().push_back(name() + ".click"); }
};

class DownUp : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData&) override { Journal().push_back(name() + ".down"); }
  void OnPointerUp(PointerEventData&) override { Journal().push_back(name() + ".up"); }
};

class Drags : public Component,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
 public:
  void OnInitializePotentialDrag(PointerEventData&) override { Journal().push_back(name() + ".init"); }
  void OnBeginDrag(PointerEventData& d) override {
    Journal().push_back(name() + ".begin");
    if (Object* to = redirectTo.get()) d.RedirectDragTo(to);
  }
  void OnDrag(PointerEventData& d) override {
    ++drags;
    lastDelta = d.delta;
    lastPosition = d.position;
    if (Journal().empty() || Journal().back() != name() + ".drag") Journal().push_back(name() + ".drag");
  }
  void OnEndDrag(PointerEventData&) override { Journal().push_back(name() + ".end"); }
  Ref<Object> redirectTo;
  int drags = 0;
  Vec2 lastDelta, lastPosition;
};

class EventSystemTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    Journal().clear();
  }
};

TEST_F(EventSystemTest, RaycastIsTopmostFirstAndSkipsWhatCannotBeHit) {
  // Three overlapping siblings over a background; the later sibling is on top.
  Box(canvas, "background", {0, 0, 1080, 1920});
  Box(canvas, "a", {100, 100, 300, 300});
  Box(canvas, "b", {200, 200, 300, 300});
  Box(Box(canvas, "parent", {600, 100, 300, 300})->object(), "child", {50, 50, 100, 100});
  // Taps fall through these.
  Box(canvas, "hidden", {100, 100, 800, 800})->object()->SetActive(false);
  Box(canvas, "disabled", {100, 100, 800, 800})->SetEnabled(false);
  Box(canvas, "not a target", {100, 100, 800, 800})->raycastTarget = false;
  // A canvas group that does not block: nothing below it takes taps...
  Object* glass = Rectangle(canvas, "glass", {0, 1000, 1080, 400});
  glass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Box(glass, "under glass", {0, 0, 500, 400});
  // ...unless a group below ignores its parents.
  Object* pane = Box(glass, "pane", {500, 0, 500, 400})->object();
  auto* paneGroup = pane->AddComponent<CanvasGroup>();
  paneGroup->ignoreParentGroups = true;

  struct Case {
    Vec2 point;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {{150, 150}, {"a", "background"}},      {{250, 250}, {"b", "a", "background"}},
      {{450, 450}, {"b", "background"}},      {{700, 200}, {"child", "parent", "background"}},
      {{620, 120}, {"parent", "background"}}, {{200, 1200}, {"background"}},
      {{700, 1200}, {"pane", "background"}},  {{950, 1800}, {"background"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitNames(c.point), c.hits) << "at (" << c.point.x << ", " << c.point.y << ")";
  }
  EXPECT_EQ(EventSystem::RaycastTop({250, 250})->name(), "b");
  EXPECT_EQ(EventSystem::RaycastTop({-5, 5}), nullptr) << "off screen, nothing";
}

TEST_F(EventSystemTest, CanvasesAreHitInSortingOrderThenLoadOrder) {
  Box(canvas, "on canvas 0", {0, 0, 500, 500});
  Object* front = MakeCanvas("Front", 5);
  Box(front, "on canvas 5", {0, 0, 500, 500});
  // Made later but sorted beneath the first canvas.
  Object* back = MakeCanvas("Back", -1);
  Box(back, "on canvas -1", {0, 0, 500, 500});
  // Same sorting order as the first canvas but made later: on top of it.
  Object* twin = MakeCanvas("Twin", 0);
  Box(twin, "twin of 0", {0, 0, 500, 500});
  EXPECT_THAT(HitNames({100, 100}), ElementsAre("on canvas 5", "twin of 0", "on canvas 0", "on canvas -1"));

  front->GetComponent<Canvas>()->sortingOrder = -2;
  EXPECT_THAT(HitNames({100, 100}), ElementsAre("twin of 0", "on canvas 0", "on canvas -1", "on canvas 5"));
}

TEST_F(EventSystemTest, TurnedScaledAndMaskedRectanglesAreHitWhereTheyAreDrawn) {
  // A 400 x 40 bar centred at (540, 960), turned by 45 degrees.
  Object* bar = Rectangle(canvas, "bar", {0, 0, 400, 40});
  bar->transform().SetPivot({0.5f, 0.5f});
  bar->transform().SetAnchoredPosition({540, 960});
  bar->transform().SetLocalRotation(45);
  bar->AddComponent<RawImage>();
  EXPECT_THAT(HitNames({540 + 120, 960 + 120}), ElementsAre("bar")) << "along the turned bar";
  EXPECT_THAT(HitNames({540 + 150, 960}), IsEmpty()) << "inside the unturned bar, outside the turned one";

  // A 100 x 100 box under a parent scaled by 2 covers 200 x 200 on screen.
  Object* scaled = Rectangle(canvas, "scaled", {0, 0, 100, 100});
  scaled->transform().SetLocalScale({2, 2, 1});
  Box(scaled, "grown", {0, 0, 100, 100});
  EXPECT_THAT(HitNames({190, 190}), ElementsAre("grown"));
  EXPECT_THAT(HitNames({210, 100}), IsEmpty());

  // A mask cuts off taps on the part of its content that it does not show.
  Object* mask = Rectangle(canvas, "mask", {0, 1500, 300, 300});
  mask->AddComponent<RectMask2D>();
  Box(mask, "wide content", {0, 0, 1000, 300});
  EXPECT_THAT(HitNames({100, 1600}), ElementsAre("wide content"));
  EXPECT_THAT(HitNames({500, 1600}), IsEmpty());
}

TEST_F(EventSystemTest, TapClicksTheObjectItWentDownOn) {
  Object* button = Box(canvas, "button", {100, 100, 200, 200})->object();
  button->AddComponent<DownUp>();
  button->AddComponent<Clicks>();
  Box(canvas, "elsewhere", {600, 100, 200, 200});

  Tap({150, 150});
  EXPECT_THAT(Journal(), ElementsAre("button.down", "button.up", "button.click"));

  // Down on the button, up somewhere else: up but no click.
  Journal().clear();
  Down({150, 150});
  MoveTo({700, 150});
  Up();
  EXPECT_THAT(Journal(), ElementsAre("button.down", "button.up"));

  // Down elsewhere, up on the button: the button hears nothing.
  Journal().clear();
  Down({700, 150});
  MoveTo({150, 150});
  Up();
  EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(EventSystemTest, DragThresholdSeparatesTapsFromDrags) {
  // A button inside a drag receiver (a scroll view, say).
  Object* list = Box(canvas, "list", {0, 0, 1080, 1000})->object();
  auto* drags = list->AddComponent<Drags>();
  Object* item = Box(list, "item", {100, 100, 400, 200})->object();
  item->AddComponent<DownUp>();
  item->AddComponent<Clicks>();

  // A wobble below the threshold (10 pixels at 160 dpi) is still a tap.
  Down({200, 200});
  MoveTo({206, 205});
  Up();
  EXPECT_THAT(Journal(), ElementsAre("item.down", "list.init", "item.up", "item.click"));

  // Past the threshold the drag begins: the item's press ends without a click.
  Journal().clear();
  Drag({200, 200}, {200, 300}, 10);
  EXPECT_THAT(Journal(),
              ElementsAre("item.down", "list.init", "list.begin", "item.up", "list.drag", "list.end"));
  EXPECT_EQ(drags->drags, 10) << "the move that begins the drag is also its first drag";
  EXPECT_EQ(drags->lastDelta, (Vec2{0, 10}));
  EXPECT_EQ(drags->lastPosition, (Vec2{200, 300}));

  // On a denser screen the same 12-pixel move is a tap: the threshold grows with the dpi.
  Engine::Get().SetScreen(1080, 1920, 320);
  Journal().clear();
  Down({200, 200});
  MoveTo({200, 212});
  Up();
  EXPECT_THAT(Journal(), ElementsAre("item.down", "list.init", "item.up", "item.click"));
  Journal().clear();
  Down({200, 200});
  MoveTo({200, 221});
  Up();
  EXPECT_THAT(Journal(),
              ElementsAre("item.down", "list.init", "list.begin", "item.up", "list.drag", "list.end"));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  Object* outer = Box(canvas, "outer", {0, 0, 800, 800})->object();
  outer->AddComponent<Clicks>();
  outer->AddComponent<DownUp>();
  Object* inner = Box(outer, "inner", {100, 100, 400, 400})->object();
  auto* innerClicks = inner->AddComponent<Clicks>();
  // The picture on top handles nothing itself.
  Box(inner, "picture", {100, 100, 100, 100});

  Tap({250, 250});
  // The down goes to the outer object (the inner one has no down handler);
  // the click to the inner one, the nearest that handles clicks. The press
  // belongs to the outer object, so no click can match it.
  EXPECT_THAT(Journal(), ElementsAre("outer.down", "outer.up"));

  // Without a down handler anywhere, the press belongs to the click handler.
  outer->GetComponent<DownUp>()->SetEnabled(false);
  Journal().clear();
  Tap({250, 250});
  EXPECT_THAT(Journal(), ElementsAre("inner.click"));

  // A disabled handler is skipped: the click bubbles on to the outer object.
  innerClicks->SetEnabled(false);
  Journal().clear();
  Tap({250, 250});
  EXPECT_THAT(Journal(), ElementsAre("outer.click"));
}

TEST_F(EventSystemTest, EveryFingerHasItsOwnPress) {
  Object* left = Box(canvas, "left", {0, 0, 400, 400})->object();
  Object* right = Box(canvas, "right", {600, 0, 400, 400})->object();
  left->AddComponent<Clicks>();
  right->AddComponent<Clicks>();
  Input::QueueTouchDown(0, {100, 100});
  Input::QueueTouchDown(1, {700, 100});
  Frames();
  ASSERT_NE(EventSystem::Get().PointerData(1), nullptr);
  EXPECT_EQ(EventSystem::Get().PointerData(1)->pointerPress.get(), right);
  EXPECT_TRUE(EventSystem::Get().IsPointerOverObject(0));
  Input::QueueTouchUp(1);
  Frames();
  EXPECT_THAT(Journal(), ElementsAre("right.click"));
  Input::QueueTouchUp(0);
  Frames();
  EXPECT_THAT(Journal(), ElementsAre("right.click", "left.click"));
  EXPECT_EQ(EventSystem::Get().PointerData(0), nullptr);
}

TEST_F(EventSystemTest, AFingerLostWithoutAnEndIsCancelled) {
  Object* button = Box(canvas, "button", {0, 0, 400, 400})->object();
  button->AddComponent<DownUp>();
  button->AddComponent<Clicks>();
  Down({100, 100});
  Input::Reset();
  Frames();
  EXPECT_THAT(Journal(), ElementsAre("button.down", "button.up"));

  Journal().clear();
  Down({100, 100});
  EventSystem::Get().sendEvents = false;
  Frames();
  Up();
  EXPECT_THAT(Journal(), ElementsAre("button.down", "button.up"));
}

TEST_F(EventSystemTest, ADragCanBeHandedToAnotherReceiver) {
  Object* outer = Box(canvas, "outer", {0, 0, 1080, 1000})->object();
  auto* outerDrags = outer->AddComponent<Drags>();
  Object* inner = Box(outer, "inner", {100, 100, 600, 600})->object();
  auto* innerDrags = inner->AddComponent<Drags>();
  innerDrags->redirectTo = outer;

  Drag({300, 300}, {500, 300}, 4);
  EXPECT_THAT(Journal(), ElementsAre("inner.init", "inner.begin", "outer.init", "outer.begin", "outer.drag",
                                     "outer.end"));
  EXPECT_EQ(innerDrags->drags, 0);
  EXPECT_EQ(outerDrags->drags, 4);

  // Components can also pass events on by hand.
  PointerEventData data;
  EXPECT_TRUE(ExecuteEvents::Execute(outer, data, &IDragHandler::OnDrag));
  EXPECT_EQ(outerDrags->drags, 5);
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(inner), nullptr);
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IEndDragHandler>(inner), inner);
}

}  // namespace
}  // namespace sw::test
