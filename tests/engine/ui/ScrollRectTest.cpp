// Scroll views on the fixed step: normalized positions, dragging with the
// three movement types, the elastic pull and spring-back, inertia, taps on
// the content, and nested views that pass cross-axis drags to their parent.

#include <gmock/gmock.h>

#include <cmath>

#include "EventSystemTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace sw::test {
namespace {

class ScrollRectTest : public UiScene {
 protected:
  // A 400 x 400 viewport at (100, 100) with a 400 x 1200 content hanging from its top edge.
  void SetUp() override {
    UiScene::SetUp();
    view = MakeView(canvas, "view", {100, 100, 400, 400}, {400, 1200});
    scroll = view->GetComponent<ScrollRect>();
    scroll->horizontal = false;
    content = scroll->content();
    scroll->onValueChanged.Add([this](Vec2 p) { changes.push_back(p); });
  }
  static Object* MakeView(Object* parent, const char* name, Rect r, Vec2 contentSize) {
    RawImage* bg = Box(parent, name, r, Color(0.9f, 0.9f, 0.9f));
    bg->object()->AddComponent<RectMask2D>();
    auto* s = bg->object()->AddComponent<ScrollRect>();
    Object* c = Object::CreateRect(std::string(name) + " content", bg->object());
    c->transform().SetAnchors({0, 1}, {0, 1});
    c->transform().SetPivot({0, 1});
    c->transform().SetAnchoredPosition({0, 0});
    c->transform().SetSizeDelta(contentSize);
    s->SetContent(c);
    return bg->object();
  }
  float y() const { return content->transform().anchoredPosition().y; }

  Object* view = nullptr;
  ScrollRect* scroll = nullptr;
  Object* content = nullptr;
  std::vector<Vec2> changes;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheHiddenLength) {
  Frames();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "hanging from the top shows the top";
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 800) << "the bottom: the content moved up by its hidden 800";
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(y(), 600);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.25f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "content no wider than the view";
  Frames();
  ASSERT_FALSE(changes.empty());
  EXPECT_FLOAT_EQ(changes.back().y, 0.25f) << "the move is announced";

  // Content smaller than the view: whatever the position, it sits at the view's top, where its pivot is.
  content->transform().SetSizeDelta({400, 300});
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 0);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEdgesElasticPullsAndSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  Frames();
  // Finger moves down 200 at the top: the content would leave the top edge.
  Drag({300, 450}, {300, 250}, 10);
  EXPECT_FLOAT_EQ(y(), 0);
  // Finger moves up 300 in 20-pixel steps: the drag begins at the first step, so the content follows 280.
  Drag({300, 150}, {300, 450}, 15);
  EXPECT_FLOAT_EQ(y(), 280);
  Drag({300, 150}, {300, 450}, 15);
  Drag({300, 150}, {300, 450}, 15);
  EXPECT_FLOAT_EQ(y(), 800) << "stops at the bottom edge";

  scroll->movementType = ScrollRect::MovementType::Elastic;
  scroll->SetVerticalNormalizedPosition(1);
  Frames();
  Down({300, 450});
  for (int i = 1; i <= 10; ++i) MoveTo({300, 450 - 20.0f * i});
  // Pulled 180 past the top (200 less the first step): the view gives
  // (1 - 1 / (180 * 0.55 / 400 + 1)) * 400 = 79.359 of it.
  EXPECT_NEAR(y(), -79.359f, 0.01f);
  Up();
  float previous = y();
  float atTenthSecond = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    Frames();
    EXPECT_GE(y(), previous) << "springs back steadily, frame " << frame;
    EXPECT_LE(y(), 0) << "without overshooting, frame " << frame;
    previous = y();
    if (frame == 6) atTenthSecond = y();
  }
  EXPECT_GT(atTenthSecond, -79.359f * 0.5f) << "more than half way back within the elasticity time";
  EXPECT_NEAR(y(), 0, 0.05f) << "back at the edge after half a second";

  // Unrestricted: no edges at all.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  content->transform().SetAnchoredPosition({0, 0});
  Drag({300, 450}, {300, 250}, 10);
  Frames(30);
  EXPECT_FLOAT_EQ(y(), -180);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAndSlowsByTheDecelerationRate) {
  content->transform().SetSizeDelta({400, 20000});
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frames();
  float start = y();
  Down({300, 150});
  for (int i = 1; i <= 10; ++i) MoveTo({300, 150 + 30.0f * i});  // 30 pixels a frame upwards
  float dragged = y();
  EXPECT_NEAR(dragged - start, 270, 0.01f) << "the content follows the finger from the first step on";
  EXPECT_GT(scroll->velocity().y, 0) << "moving the way the finger went";
  Up();
  EXPECT_GT(y(), dragged) << "keeps going after the finger is up";
  float v1 = scroll->velocity().y;
  Frames(60);
  // One second later the speed is the deceleration rate's share of what it was.
  EXPECT_NEAR(scroll->velocity().y / v1, 0.135f, 1e-3f);

  // The same gesture from the same place gives the same motion, frame for frame.
  auto run = [&] {
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(0.5f);
    Frames();
    Drag({300, 150}, {300, 450}, 10);
    Frames(20);
    return y();
  };
  float first = run();
  EXPECT_FLOAT_EQ(run(), first);

  scroll->inertia = false;
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frames();
  Drag({300, 150}, {300, 450}, 10);
  float stopped = y();
  Frames(10);
  EXPECT_FLOAT_EQ(y(), stopped) << "without inertia the content stops with the finger";
}

TEST_F(ScrollRectTest, TapOnContentClicksAndDragOnContentScrolls) {
  scroll->inertia = false;
  RawImage* card = Box(content, "card", {50, 0, 300, 200}, Color(1, 0.5f, 0));
  // Place it near the content's top, which is at the view's top.
  card->transform().SetAnchors({0, 1}, {0, 1});
  card->transform().SetAnchoredPosition({50, -250});
  int clicks = 0;
  card->object()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  Frames();
  Tap({250, 400});
  EXPECT_EQ(clicks, 1);
  Drag({250, 400}, {250, 300}, 5);
  EXPECT_EQ(clicks, 1) << "a drag over the card scrolls instead of clicking";
  EXPECT_LT(y(), -1) << "pulled down past the top";
  Frames(60);
  EXPECT_NEAR(y(), 0, 0.05f) << "and sprung back";
  Drag({250, 300}, {250, 400}, 5);
  EXPECT_NEAR(y(), 80, 0.05f);
  EXPECT_EQ(clicks, 1);
  // A tap far outside the view's mask does not reach content scrolled out of view.
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frames();
  EXPECT_EQ(EventSystem::RaycastTop({250, 700}), nullptr);
}

TEST_F(ScrollRectTest, NestedViewsPassCrossAxisDragsToTheParent) {
  // A horizontal pager holding a vertical list, like the menu's category pages.
  Object* pager = MakeView(canvas, "pager", {0, 600, 1000, 800}, {3000, 800});
  auto* pages = pager->GetComponent<ScrollRect>();
  pages->vertical = false;
  pages->inertia = false;
  Object* list = MakeView(pages->content(), "list", {100, 0, 800, 800}, {800, 3000});
  list->transform().SetAnchors({0, 1}, {0, 1});
  list->transform().SetPivot({0, 1});
  list->transform().SetAnchoredPosition({100, 0});
  auto* items = list->GetComponent<ScrollRect>();
  items->horizontal = false;
  items->inertia = false;
  Frames();

  // Mostly sideways: the pager moves, the list does not.
  Drag({600, 1000}, {400, 1030}, 10);
  EXPECT_FLOAT_EQ(pages->content()->transform().anchoredPosition().x, -180);
  EXPECT_FLOAT_EQ(items->content()->transform().anchoredPosition().y, 0);
  EXPECT_FALSE(items->isDragging());

  // Mostly upwards: the list moves, the pager does not.
  Drag({500, 1000}, {510, 1200}, 10);
  EXPECT_FLOAT_EQ(items->content()->transform().anchoredPosition().y, 180);
  EXPECT_FLOAT_EQ(pages->content()->transform().anchoredPosition().x, -180);

  // With the hand-over off the list keeps every drag that starts on it.
  items->passCrossAxisDragToParent = false;
  Drag({600, 1000}, {400, 1030}, 10);
  EXPECT_FLOAT_EQ(pages->content()->transform().anchoredPosition().x, -180);
}

// An item that takes the drag itself and feeds it to both scrollers, the way
// the menu's drag pass-through does.
class FeedBoth : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  FeedBoth(ScrollRect* a, ScrollRect* b) : a_(a), b_(b) {}
  void OnBeginDrag(PointerEventData& d) override {
    a_->OnBeginDrag(d);
    b_->OnBeginDrag(d);
  }
  void OnDrag(PointerEventData& d) override {
    a_->OnDrag(d);
    b_->OnDrag(d);
  }
  void OnEndDrag(PointerEventData& d) override {
    a_->OnEndDrag(d);
    b_->OnEndDrag(d);
    ++ends;
  }
  int ends = 0;

 private:
  ScrollRect* a_;
  ScrollRect* b_;
};

TEST_F(ScrollRectTest, ADragFedByHandStaysWithTheComponentThatFeedsIt) {
  Object* pager = MakeView(canvas, "pager", {0, 600, 1000, 800}, {3000, 800});
  auto* pages = pager->GetComponent<ScrollRect>();
  pages->vertical = false;
  pages->inertia = false;
  Object* list = MakeView(pages->content(), "list", {100, 0, 800, 800}, {800, 3000});
  list->transform().SetAnchors({0, 1}, {0, 1});
  list->transform().SetPivot({0, 1});
  list->transform().SetAnchoredPosition({100, 0});
  auto* items = list->GetComponent<ScrollRect>();
  items->horizontal = false;
  items->inertia = false;
  RawImage* item = Box(items->content(), "item", {0, 0, 800, 3000});
  auto* feed = item->object()->AddComponent<FeedBoth>(items, pages);
  Frames();

  // Mostly sideways, which the list on its own would hand to the pager: here
  // each view takes its own axis of the same drag.
  Drag({500, 1000}, {300, 1050}, 10);
  EXPECT_EQ(feed->ends, 1) << "the feeding item kept the drag to its end";
  EXPECT_FLOAT_EQ(pages->content()->transform().anchoredPosition().x, -180);
  EXPECT_FLOAT_EQ(items->content()->transform().anchoredPosition().y, 45);
}

}  // namespace
}  // namespace sw::test
