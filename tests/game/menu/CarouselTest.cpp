// The carousel's turns and layering, and the drag pass-through between the
// vertical lists and the page snapper, in the developer scene
// "_Scenes/DevCarousel", driven by real touches where a finger is meant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "game/menu/CarouselController.h"
#include "game/menu/DevCarouselScene.h"
#include "game/menu/HorizontalPageSnapper.h"
#include "game/menu/PassDrag.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using Direction = CarouselController::Direction;

class CarouselTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    sw::Input::Reset();
    sw::Input::Install();
    sw::EventSystem::Install();
    RegisterDevCarouselScene();
    ASSERT_NE(sw::SceneManager::LoadSceneImmediate(kDevCarouselScene), nullptr);
    Frames(2);
  }
  void TearDown() override {
    sw::Input::Reset();
    GameTest::TearDown();
  }
  static CarouselController& Carousel() {
    return *sw::Object::Find("Carousel")->GetComponent<CarouselController>();
  }
  static std::vector<std::string> Order(const CarouselController& c) {
    std::vector<std::string> names;
    for (const auto& card : c.cards) names.push_back(card.get()->name());
    return names;
  }
  static sw::Vec2 Centre(const char* name) {
    return sw::RectUtility::ScreenBounds(sw::Object::Find(name)->transform()).center();
  }
  // A finger down at `from`, moved by `by` in `steps` frames, then lifted.
  static void Drag(sw::Vec2 from, sw::Vec2 by, int steps = 10) {
    sw::Input::QueueTouchDown(0, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      sw::Input::QueueTouchMove(0, from + by * (static_cast<float>(i) / steps));
      Frames(1);
    }
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
};

TEST_F(CarouselTest, ArrowTurnMovesEveryCardToItsNeighbourSlotAndLocksWhileRunning) {
  CarouselController& c = Carousel();
  ASSERT_EQ(c.cards.size(), 5u);
  std::vector<sw::Vec3> positions, scales;
  for (const auto& card : c.cards) {
    positions.push_back(card.get()->transform().localPosition());
    scales.push_back(card.get()->transform().localScale());
  }
  c.ShiftRight();
  EXPECT_TRUE(c.lockMovement);
  EXPECT_EQ(Order(c), (std::vector<std::string>{"Card5", "Card1", "Card2", "Card3", "Card4"}));
  // Another turn while this one runs does nothing.
  c.ShiftLeft();
  EXPECT_EQ(c.turns(), 1);
  Frames(static_cast<int>(CarouselController::SHIFT_DURATION * 60) + 2);
  EXPECT_FALSE(c.lockMovement);
  for (size_t k = 0; k < c.cards.size(); ++k) {
    const sw::Vec3 p = c.cards[k].get()->transform().localPosition();
    EXPECT_NEAR(p.x, positions[k].x, 0.01f) << k;
    EXPECT_NEAR(c.cards[k].get()->transform().localScale().x, scales[k].x, 0.001f) << k;
  }
  // The middle of the array is drawn in front (the last sibling among the cards).
  EXPECT_EQ(c.cards[2].get()->name(), "Card2");
  EXPECT_EQ(c.cards[2].get()->siblingIndex(), 4);
  c.ShiftLeft();
  Frames(20);
  EXPECT_EQ(Order(c), (std::vector<std::string>{"Card1", "Card2", "Card3", "Card4", "Card5"}));
  EXPECT_EQ(c.turns(), 2);
}

TEST_F(CarouselTest, LayeringStaysInsideTheCardsPlacesAndAnEmptyCarouselDoesNothing) {
  sw::Object* holder = sw::Object::CreateRect("Holder", sw::Object::Find("Canvas"));
  sw::Object::CreateRect("Title", holder);  // a sibling before the cards
  auto* small = holder->AddComponent<CarouselController>();
  for (int k = 0; k < 3; ++k)
    small->cards.emplace_back(sw::Object::CreateRect("C" + std::to_string(k), holder));
  sw::Object::CreateRect("Footer", holder);  // and one after them
  Frames(1);
  for (int turn = 0; turn < 3; ++turn) {
    turn % 2 ? small->ShiftLeft() : small->ShiftRight();
    // With three cards the one at array position 1 is in front of the other two.
    EXPECT_EQ(small->cards[1].get()->siblingIndex(), 3) << turn;
    EXPECT_EQ(holder->child(0)->name(), "Title");
    EXPECT_EQ(holder->child(4)->name(), "Footer");
    Frames(20);
  }
  // Four cards: the loop reaches past the last card; every card stays in the cards' places.
  sw::Object* four = sw::Object::CreateRect("Four", sw::Object::Find("Canvas"));
  auto* c4 = four->AddComponent<CarouselController>();
  for (int k = 0; k < 4; ++k) c4->cards.emplace_back(sw::Object::CreateRect("D" + std::to_string(k), four));
  sw::Object::CreateRect("After", four);
  Frames(1);
  c4->ShiftRight();
  EXPECT_EQ(four->child(4)->name(), "After");

  sw::Object* none = sw::Object::CreateRect("Empty", sw::Object::Find("Canvas"));
  auto* empty = none->AddComponent<CarouselController>();
  Frames(1);
  empty->ShiftRight();
  empty->MoveToNextCard(Direction::LEFT);
  EXPECT_FALSE(empty->lockMovement);
  EXPECT_EQ(empty->turns(), 0);
}

TEST_F(CarouselTest, SwipeOfMoreThanFivePixelsTurnsOnceInItsDirection) {
  CarouselController& c = Carousel();
  const sw::Vec2 at = Centre("Card3");
  Drag(at, {5, 0}, 2);
  EXPECT_EQ(c.turns(), 0) << "5 pixels are not a swipe";
  Drag(at, {5.5f, 0}, 2);
  EXPECT_EQ(c.turns(), 1);
  EXPECT_EQ(c.cards[0].get()->name(), "Card5") << "the finger moved right";
  Frames(20);
  // However long the drag goes on, it turns once.
  Drag(at, {-400, 0}, 30);
  EXPECT_EQ(c.turns(), 2);
  EXPECT_EQ(c.cards[0].get()->name(), "Card1");
}

struct ClassifyCase {
  float dx, dy;
  DragState last, expected;
};

class PassDragClassifyTest : public CarouselTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(PassDragClassifyTest, FirstMovementDecidesTheAxis) {
  PassDrag& p = *sw::Object::Find("Item_1_2")->GetComponent<PassDrag>();
  p.lastDragState = GetParam().last;
  EXPECT_EQ(p.CalculateSwipeDirection(GetParam().dx, GetParam().dy), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Movements, PassDragClassifyTest,
                         ::testing::Values(ClassifyCase{20, 3, DragState::VERTICAL, DragState::HORIZONTAL},
                                           ClassifyCase{-20, -3, DragState::VERTICAL, DragState::HORIZONTAL},
                                           ClassifyCase{3, 20, DragState::HORIZONTAL, DragState::VERTICAL},
                                           ClassifyCase{20, 30, DragState::HORIZONTAL, DragState::HORIZONTAL},
                                           ClassifyCase{20, 30, DragState::VERTICAL, DragState::VERTICAL},
                                           ClassifyCase{0, 0, DragState::VERTICAL, DragState::UNSET},
                                           ClassifyCase{8, 8, DragState::HORIZONTAL, DragState::VERTICAL}));

TEST_F(CarouselTest, DragsOnItemsReachTheRightScrollerAndTapsStillClick) {
  auto& snapper = *sw::Object::Find("WorldsMainMenu")->GetComponent<HorizontalPageSnapper>();
  auto& list = *sw::Object::Find("Page1")->GetComponent<sw::ScrollRect>();
  sw::Object* content = list.content();
  const sw::Vec2 item = Centre("Item_1_3");
  int clicks = 0;
  auto* button = sw::Object::Find("Item_1_3")->GetComponent<sw::Button>();
  button->onClick.Add(button, [&] { ++clicks; });

  // Upwards on an item: the list scrolls, the pages stay.
  const float listY = content->transform().anchoredPosition().y;
  Drag(item, {4, 300});
  Frames(30);
  EXPECT_GT(content->transform().anchoredPosition().y, listY + 100);
  EXPECT_EQ(snapper.currentPage(), 0);
  EXPECT_EQ(clicks, 0) << "a drag is no tap";
  auto& pass = *sw::Object::Find("Item_1_3")->GetComponent<PassDrag>();
  EXPECT_EQ(pass.lastDragState, DragState::VERTICAL);

  // Sideways on an item: the snapper turns to the next page; the list does not move.
  const float listYAfter = content->transform().anchoredPosition().y;
  Drag(Centre("Item_1_4"), {-500, 6});
  Frames(30);
  EXPECT_EQ(snapper.currentPage(), 1);
  EXPECT_NEAR(content->transform().anchoredPosition().y, listYAfter, 1.0f);
  const float pageWidth =
      sw::Object::Find("WorldsMainMenu")->GetComponent<sw::ScrollRect>()->viewBounds().width;
  EXPECT_NEAR(sw::Object::Find("Pages")->transform().anchoredPosition().x, -pageWidth, 1.0f);

  // A short sideways pull springs back to the same page.
  Drag(Centre("Item_2_4"), {-60, 0});
  Frames(30);
  EXPECT_EQ(snapper.currentPage(), 1);
  // And back to the first page.
  Drag(Centre("Item_2_4"), {500, -4});
  Frames(30);
  EXPECT_EQ(snapper.currentPage(), 0);

  // A tap on an item is still its button's.
  sw::Input::QueueTouchDown(0, Centre("Item_1_3"));
  Frames(1);
  sw::Input::QueueTouchUp(0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sprig
