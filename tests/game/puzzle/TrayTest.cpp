// The object tray: selection, finds, sounds, the victory call, item sizes,
// the found look and the scroll that brings an item into view.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "game/puzzle/AnimationsManager.h"
#include "game/puzzle/HiddenObject.h"
#include "game/puzzle/MenuObjects.h"
#include "game/puzzle/SW_Shadow.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using TrayTest = PuzzleTest;

TestPuzzle FiveObjects() {
  TestPuzzle p = FourObjects();
  p.objects.push_back({"boat", 555, 905, 120, 100});
  return p;
}

TEST_F(TrayTest, FindingTheSelectedItemMovesTheSelection) {
  struct Case {
    std::vector<int> foundBefore;
    int selected;
    int find;
    int selectedAfter;  // as the next hint would ask for it; with nothing left, the stored index
    bool wins;
  };
  const Case cases[] = {
      {{}, 0, 0, 1, false},           // the first item, with 5 items: on to 1
      {{}, 3, 3, 2, false},           // a later item: back to the one before
      {{2}, 3, 3, 4, false},          // that one found already: the next unfound after it
      {{0, 1, 2, 4}, 3, 3, 2, true},  // the last find: back to the one before, and the puzzle is won
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    OpenPlayable(FiveObjects());
    MenuObjects& tray = *Manager().menuObjects;
    tray.foundObjects.assign(c.foundBefore.begin(), c.foundBefore.end());
    tray.selectedIndexObject = c.selected;
    tray.ObjectFound(c.find + 1);
    EXPECT_EQ(Manager().victoryStarted(), c.wins);
    if (c.wins) {
      // Every item is found: there is no unfound item for a hint to ask for.
      EXPECT_EQ(tray.selectedIndexObject, c.selectedAfter);
    } else {
      EXPECT_EQ(tray.GetSelectedIndexObject(), c.selectedAfter);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(TrayTest, SelectionSkipsFoundItemsAndWraps) {
  OpenPlayable(FiveObjects());
  MenuObjects& tray = *Manager().menuObjects;
  tray.foundObjects = {3, 4, 0};
  tray.selectedIndexObject = 3;
  EXPECT_EQ(tray.GetSelectedIndexObject(), 1);
}

TEST_F(TrayTest, PressingAnItemSelectsItExceptDuringAHint) {
  OpenPlayable(FiveObjects());
  MenuObjects& tray = *Manager().menuObjects;
  Tap(ScreenCentre(tray.GetObject(2)));
  EXPECT_EQ(tray.selectedIndexObject, 2);
  Manager().layer->HintButtonCallback();
  EXPECT_TRUE(tray.isObjectHighlighted);
  EXPECT_EQ(tray.GetObject(2)->GetComponent<sw::Image>()->color(), tray.selectedColor);
  Tap(ScreenCentre(tray.GetObject(1)));
  EXPECT_EQ(tray.selectedIndexObject, 2) << "the hint keeps its item";
}

TEST_F(TrayTest, FindsPlayTheirSoundAndTheLastOneWinsOnce) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  auto press = [](int i) {
    sw::Input::QueueTouchDown(0, ScreenCentre(Hidden(i)));
    Frames(1);  // found as the finger goes down
  };
  for (int i = 0; i < 3; ++i) {
    press(i);
    EXPECT_EQ(SoundCount("Tap Success"), i + 1);
    EXPECT_FALSE(m.victoryStarted());
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  press(3);
  EXPECT_EQ(SoundCount("Final Tap Success"), 1);
  EXPECT_EQ(SoundCount("Tap Success"), 3) << "the last find has its own sound";
  EXPECT_TRUE(m.victoryStarted());
  EXPECT_EQ(m.menuObjects->foundObjects, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(TrayTest, AFoundObjectShowsACopyAndItsShadow) {
  for (bool super : {false, true}) {
    SCOPED_TRACE(super ? "super challenge" : "ordinary");
    SprigwellsManager::SetCurrentExercise(super ? 6 : 2, 1, false);
    OpenPlayable(FourObjects());
    TapObject(0);
    sw::Object* hidden = Hidden(0);
    sw::Object* copy = hidden->FindChild("img");
    ASSERT_NE(copy, nullptr);
    auto* image = copy->GetComponent<sw::Image>();
    EXPECT_EQ(image->color(), sw::Color::White());
    EXPECT_EQ(image->sprite(), hidden->GetComponent<sw::Image>()->sprite());
    EXPECT_EQ(copy->transform().position(), hidden->transform().position());
    ASSERT_TRUE(image->material);
    EXPECT_EQ(image->material->name(), super ? "Materials/SuperChallenge" : "Materials/RacerMaterial");
    EXPECT_NE(hidden->GetComponent<SW_Shadow>(), nullptr);
    TearDown();
    SetUp();
  }
}

TEST_F(TrayTest, ItemPicturesTakeHalfTheDiagonalOfTheCellUpToTwice) {
  struct Case {
    int w, h;
    float scale;
  };
  // Cells are 230 wide: the long side becomes 230 / sqrt(2) = 162.6, at most twice its size.
  for (Case c : {Case{50, 30, 2.0f}, Case{200, 100, 230 / 200.0f * 0.70710677f},
                 Case{100, 200, 230 / 200.0f * 0.70710677f}, Case{81, 81, 2.0f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TestPuzzle p = FourObjects();
    p.objects[0].w = c.w;
    p.objects[0].h = c.h;
    p.objects[0].rotation = 30;
    OpenPuzzle(p);
    auto* item = Manager().menuObjects->GetObject(0)->GetComponent<MenuObject>();
    const sw::Transform& t = item->image->transform();
    EXPECT_EQ(t.size(), (sw::Vec2{static_cast<float>(c.w), static_cast<float>(c.h)})) << "native size";
    EXPECT_NEAR(t.localScale().x, c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(t.localRotation(), -30) << "the definition's rotation, sign inverted";
    EXPECT_EQ(t.localPosition().xy(), (sw::Vec2{0, 50}));
    // The hidden object has the picture's size, and is never turned.
    EXPECT_EQ(Hidden(0)->transform().size(), t.size());
    EXPECT_FLOAT_EQ(Hidden(0)->transform().localRotation(), 0);
    TearDown();
    SetUp();
  }
}

TEST_F(TrayTest, FoundItemShrinksAwayAfterTheTrail) {
  OpenPlayable(FourObjects());
  MenuObjects& tray = *Manager().menuObjects;
  TapObject(1);  // found as the touch went down, one frame ago
  sw::Object* item = tray.GetObject(1);
  Seconds(0.45);
  EXPECT_EQ(sw::Object::FindAll("ObjFoundTrail").size(), 0u);
  Seconds(0.1);
  EXPECT_EQ(sw::Object::FindAll("ObjFoundTrail").size(), 1u) << "the trail leaves 0.5 s after the find";
  Seconds(0.9);
  EXPECT_FLOAT_EQ(item->transform().localScale().x, 1) << "the item waits for the trail and its sparkle";
  Seconds(0.6);
  EXPECT_TRUE(item->activeSelf());
  EXPECT_FLOAT_EQ(item->transform().localScale().x, 0) << "shrunk from 1.5 s to 2 s";
  Seconds(0.45);
  EXPECT_FALSE(item->activeSelf()) << "hidden 2.5 s after the find";
  EXPECT_FALSE(Hidden(1)->GetComponent<HiddenObject>()->IsTouchEnabled());
  EXPECT_EQ(tray.selectedIndexObject, 0);
}

TEST_F(TrayTest, ScrollsToBringAFoundItemIntoView) {
  TestPuzzle p;
  for (int i = 0; i < 9; ++i)
    p.objects.push_back({"thing " + std::to_string(i), 105.0f + 150 * i, 505, 100, 100});
  OpenPlayable(p);
  MenuObjects& tray = *Manager().menuObjects;
  sw::Object* content = tray.contentMenuObjects.get();
  const float width = Manager().fittedRect->transform().size().x;
  const float half = tray.menubarCellSize.x / 2;
  const float start = content->transform().localPosition().x;
  // Item 7 lies beyond the right edge of the visible strip.
  sw::Object* item = tray.GetObject(7);
  const float p7 = item->transform().localPosition().x;
  ASSERT_GT(p7, width - half);
  TapObject(7);
  Seconds(0.3);
  const float moved = content->transform().localPosition().x;
  EXPECT_NEAR(moved, start - (p7 - (width - half)), 0.5f) << "its centre half a cell inside the right edge";
  // The scroll adds its 0.25 s: the item goes 2.75 s after the find.
  Seconds(2.4);
  EXPECT_TRUE(item->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(item->activeSelf());
  // Item 0 now lies left of the view: back so that its centre is half a cell inside.
  const float p0 = tray.GetObject(0)->transform().localPosition().x + moved - start;
  ASSERT_LT(p0, 0);
  TapObject(0);
  Seconds(0.3);
  EXPECT_NEAR(content->transform().localPosition().x, moved - (p0 - half), 0.5f);
}

TEST_F(TrayTest, RemainingItemsStayInViewAsFoundOnesCloseUp) {
  TestPuzzle p;
  for (int i = 0; i < 6; ++i)
    p.objects.push_back({"thing " + std::to_string(i), 105.0f + 200 * i, 505, 100, 100});
  OpenPlayable(p);
  MenuObjects& tray = *Manager().menuObjects;
  sw::Object* content = tray.contentMenuObjects.get();
  const float width = Manager().fittedRect->transform().size().x;
  const float start = content->transform().localPosition().x;
  // Item 4 lies beyond the right edge: finding it scrolls the strip; then the
  // found items close up and the last one would be left out of sight.
  for (int i = 0; i < 5; ++i) {
    TapObject(i);
    Frames(2);
  }
  Seconds(3.5);
  sw::Object* last = tray.GetObject(5);
  const float p5 = last->transform().localPosition().x + content->transform().localPosition().x - start;
  const float half = tray.menubarCellSize.x / 2;
  EXPECT_GE(p5 - half, -0.5f) << "the last item is in view";
  EXPECT_LE(p5 + half, width + 0.5f);
}

}  // namespace
}  // namespace sprig::puzzletest
