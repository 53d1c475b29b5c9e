// The object tray: selection, finds, sounds, the victory call, item sizes,
// the found look and the scroll that brings an item into view.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Camera.h"
#include "engine/render/Graphic.h"
#include "engine/render/Material.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/MenuObjects.h"
#include "game/board/SW_Shadow.h"
#include "game/foundation/CustomGlobals.h"
#include "game/localization/SprigwellsLocalizationManager.h"
#include "game/puzzle/PuzzleScenes.h"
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
  // The strip inside the tray's frame, not the picture area, is what shows items.
  const float width = tray.VisibleWidth();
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
  // While item 7 flies, item 0 lies left of the view: its find scrolls back so
  // that its centre is half a cell inside.
  const float p0 = tray.GetObject(0)->transform().localPosition().x + moved - start;
  ASSERT_LT(p0, 0);
  TapObject(0);
  Seconds(0.3);
  EXPECT_NEAR(content->transform().localPosition().x, moved - (p0 - half), 0.5f);
  // The scroll adds its 0.25 s: item 7 goes 2.75 s after its find.
  Seconds(2.05);  // 2.68 s after its find
  EXPECT_TRUE(item->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(item->activeSelf());
}

// Daily challenge 1002 in small: finding the second item and then the fifth
// (beyond the right edge, so the strip scrolls to it) left the first item,
// still to find, out of sight on the left once the found ones had closed up.
TEST_F(TrayTest, AnItemStillToFindIsNeverLeftBehindOnTheLeft) {
  TestPuzzle p;
  for (int i = 0; i < 9; ++i)
    p.objects.push_back({"thing " + std::to_string(i), 105.0f + 150 * i, 505, 100, 100});
  OpenPlayable(p);
  MenuObjects& tray = *Manager().menuObjects;
  sw::Object* content = tray.contentMenuObjects.get();
  const float start = content->transform().localPosition().x;
  const float half = tray.menubarCellSize.x / 2;
  ASSERT_GT(tray.GetObject(4)->transform().localPosition().x, tray.VisibleWidth() - half);
  TapObject(1);
  Frames(2);
  TapObject(4);
  Seconds(3.5);  // both have flown to the tray and closed up
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    const float at =
        tray.GetObject(i)->transform().localPosition().x + content->transform().localPosition().x - start;
    EXPECT_GE(at - half, -0.5f) << "in view";
    EXPECT_LE(at + half, tray.VisibleWidth() + 0.5f);
  }
  EXPECT_NEAR(content->transform().localPosition().x, start, 0.5f)
      << "the strip starts with the first item to find";
}

TEST_F(TrayTest, RemainingItemsStayInViewAsFoundOnesCloseUp) {
  TestPuzzle p;
  for (int i = 0; i < 6; ++i)
    p.objects.push_back({"thing " + std::to_string(i), 105.0f + 200 * i, 505, 100, 100});
  OpenPlayable(p);
  MenuObjects& tray = *Manager().menuObjects;
  sw::Object* content = tray.contentMenuObjects.get();
  const float width = tray.VisibleWidth();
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

// On every shape of screen children use, in both orientations, the strip sits
// inside the tray's frame, clips to it, and shows only whole items at rest.
TEST_F(TrayTest, ShowsOnlyWholeItemsInsideItsFrame) {
  struct Case {
    int w, h;
    const char* orientation;
  };
  const Case cases[] = {{1080, 1920, "portrait"}, {1080, 2400, "portrait"},  {1536, 2048, "portrait"},
                        {1440, 3200, "portrait"}, {1536, 2048, "landscape"}, {1080, 2400, "landscape"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.orientation);
    sw::Engine::Get().SetScreen(c.w, c.h, 160);
    TestPuzzle p;
    p.orientation = c.orientation;
    if (p.orientation == "landscape") std::swap(p.pictureWidth, p.pictureHeight);
    for (int i = 0; i < 9; ++i)
      p.objects.push_back({"thing " + std::to_string(i), 105.0f + 150 * i, 505, 100, 100});
    OpenPuzzle(p);
    Frames(1);
    MenuObjects& tray = *Manager().menuObjects;
    EXPECT_NE(tray.object()->GetComponent<sw::RectMask2D>(), nullptr) << "the strip clips its items";
    const sw::Rect frame = sw::RectUtility::ScreenBounds(Must(sw::Object::Find("TrayFrame")).transform());
    const sw::Rect strip = sw::RectUtility::ScreenBounds(tray.transform());
    EXPECT_GT(strip.x, frame.x + 20) << "clear of the frame's rim";
    EXPECT_LT(strip.x + strip.width, frame.x + frame.width - 20);
    // Each item, as drawn (a turned one shows its cell's height across), is
    // wholly inside the strip or wholly beyond it.
    const bool turned = p.orientation == "landscape";
    const float shown = turned ? PuzzleLayout::CELL_HEIGHT : PuzzleLayout::CELL_WIDTH;
    const float scale = strip.width / tray.VisibleWidth();
    int inside = 0;
    for (int i = 0; i < tray.itemCount(); ++i) {
      const float centre = ScreenCentre(tray.GetObject(i)).x;
      const float lo = centre - shown * scale / 2, hi = centre + shown * scale / 2;
      const bool whole = lo >= strip.x - 0.5f && hi <= strip.x + strip.width + 0.5f;
      const bool out = hi <= strip.x + 0.5f || lo >= strip.x + strip.width - 0.5f;
      EXPECT_TRUE(whole || out) << "item " << i << " is cut by the strip's edge";
      inside += whole ? 1 : 0;
    }
    // Turned items are 300 wide: every one of these shapes has room for three of them.
    EXPECT_GE(inside, turned ? 3 : 4) << "enough items show";
    TearDown();
    SetUp();
  }
}

// A phone taller than the reference but as wide shows as many whole items as
// the reference phone, at the same size on the screen, evenly spread, with
// their labels inside the strip; a tablet shows as many as fit its width.
TEST_F(TrayTest, EveryScreenShapeShowsAsManyWholeItemsAsFitEvenlySpread) {
  struct Case {
    int w, h;
    const char* orientation;
    int shown;  // whole items at rest
  };
  const Case cases[] = {
      {1080, 1920, "portrait", 4},  {1080, 2400, "portrait", 4},  {1080, 2520, "portrait", 4},
      {1440, 3200, "portrait", 4},  {1536, 2048, "portrait", 4},  {1080, 1920, "landscape", 3},
      {1080, 2400, "landscape", 3}, {1080, 2520, "landscape", 3}, {1440, 3200, "landscape", 3},
      {1536, 2048, "landscape", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.orientation);
    sw::Engine::Get().SetScreen(c.w, c.h, 160);
    TestPuzzle p;
    p.orientation = c.orientation;
    const bool turned = p.orientation == "landscape";
    if (turned) std::swap(p.pictureWidth, p.pictureHeight);
    for (int i = 0; i < 9; ++i)
      p.objects.push_back({"thing " + std::to_string(i), 105.0f + 150 * i, 505, 100, 100});
    OpenPuzzle(p);
    Frames(1);
    MenuObjects& tray = *Manager().menuObjects;
    const sw::Rect strip = sw::RectUtility::ScreenBounds(tray.transform());
    const float across = turned ? PuzzleLayout::CELL_HEIGHT : PuzzleLayout::CELL_WIDTH;
    const float cell = across * strip.width / tray.VisibleWidth();  // on the screen
    if (c.w < 1536) {
      // A phone: the items are as big on the screen as on a reference phone of its width.
      EXPECT_NEAR(cell, across * static_cast<float>(c.w) / 1080, 1.0f) << "items keep their size";
    }
    std::vector<float> centres;
    for (int i = 0; i < tray.itemCount(); ++i) {
      sw::Object* item = tray.GetObject(i);
      const float centre = ScreenCentre(item).x;
      if (centre - cell / 2 < strip.x - 0.5f || centre + cell / 2 > strip.x + strip.width + 0.5f) continue;
      centres.push_back(centre);
      const sw::Rect label =
          sw::RectUtility::ScreenBounds(Must(item->GetComponent<MenuObject>()).description->transform());
      EXPECT_GE(label.x, strip.x - 0.5f) << "item " << i << "'s label is inside the strip";
      EXPECT_LE(label.x + label.width, strip.x + strip.width + 0.5f) << "item " << i;
      EXPECT_GE(label.y, strip.y - 0.5f) << "item " << i;
      EXPECT_LE(label.y + label.height, strip.y + strip.height + 0.5f) << "item " << i;
    }
    EXPECT_EQ(static_cast<int>(centres.size()), c.shown) << "whole items shown";
    for (size_t i = 2; i < centres.size(); ++i) {
      EXPECT_NEAR(centres[i] - centres[i - 1], centres[1] - centres[0], 1.0f) << "even gaps";
    }
    TearDown();
    SetUp();
  }
}

// The word list renames the owl: its tray label shows the new word, and its
// spoken name is still the clip of its key, on a press and on the find.
TEST_F(TrayTest, AnItemSaysItsWordKeyWhenPressedAndWhenItsObjectIsFound) {
  std::filesystem::create_directories(dir() / "package" / "Voices" / "en");
  for (const char* clip : {"owl.ogg", "red apple.ogg"})
    std::ofstream(dir() / "package" / "Voices" / "en" / clip) << "OggS";
  std::ofstream(AppServices::Folders().documentsFolder() /
                SprigwellsLocalizationManager::LOCALIZATION_JSON_NAME)
      << R"({"version": 2, "words": {"owl": {"en": "barn owl"}}})";
  sw::KeyValueStore::Shared().SetInt("LOCALIZATION_JSON_VERSION", 2);
  CustomGlobals::ScopedBuildSwitch offline(CustomGlobals::Configuration::AT_ENABLED, true);
  SprigwellsLocalizationManager::GetInstance();
  OpenPlayable(FourObjects());
  MenuObjects& tray = *Manager().menuObjects;
  auto* owl = tray.GetObject(3)->GetComponent<MenuObject>();
  ASSERT_NE(owl, nullptr);
  EXPECT_EQ(owl->description->text(), "barn owl");

  const auto said = [] {
    std::vector<std::string> names;
    for (const sw::PlayedSound& s : AppServices::Audio().History())
      if (s.kind == sw::SoundKind::Voice && !s.missing) names.push_back(s.name);
    return names;
  };
  Tap(ScreenCentre(owl->object()));
  EXPECT_EQ(tray.selectedIndexObject, 3);
  EXPECT_THAT(said(), ::testing::ElementsAre("owl"));
  TapObject(1);  // "red apple#1": the label key is "red apple"
  TapObject(3);
  EXPECT_THAT(said(), ::testing::ElementsAre("owl", "red apple", "owl"));
  EXPECT_EQ(SoundCount("Tap Success"), 2);
}

}  // namespace
}  // namespace sprig::puzzletest
