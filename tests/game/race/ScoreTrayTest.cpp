// The race's score tray and countdown: slots filled in the order of finding,
// a find counted once, a real tap on an object in view, the cell size, and a
// countdown of another length.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Text.h"
#include "game/board/HiddenObject.h"
#include "game/furniture/PuzzleArt.h"
#include "game/race/Countdown.h"
#include "tests/game/race/RaceTestSupport.h"

namespace sprig::racetest {
namespace {

using ScoreTrayTest = RaceTest;

TEST_F(ScoreTrayTest, SlotsFillInTheOrderOfFindingAndAFindCountsOnce) {
  OpenRace(RaceOf(12));
  ScoreMenu& tray = Tray();
  // The slots share the container's width in one row.
  const float width = tray.objContainer->transform().size().x;
  const auto* grid = tray.objContainer->GetComponent<sw::GridLayoutGroup>();
  EXPECT_FLOAT_EQ(grid->cellSize.x, width / 12);
  EXPECT_FLOAT_EQ(grid->cellSize.y, width / 12);
  EXPECT_FLOAT_EQ(tray.Slot(0)->transform().localScale().x, ScoreMenu::NOT_FOUND_SCALE);

  Frames(FramesFor(10));
  for (int i : {7, 2, 9}) HiddenObject::OnClicked.Invoke(i);
  EXPECT_EQ(tray.foundObjects, (std::vector<int32_t>{7, 2, 9}));
  Frames(1);
  EXPECT_EQ(tray.scoreText->text(), "3/12");
  // Each find shows its copy at once; its slot fills when its trail arrives (1.5 s).
  sw::Object* copy = RaceObject(7)->child(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<sw::Image>()->color(), sw::Color::White());
  EXPECT_FALSE(copy->GetComponent<sw::Image>()->raycastTarget);
  Frames(FramesFor(1.5));
  for (int slot = 0; slot < 12; ++slot) {
    const bool filled = slot < 3;
    auto* image = tray.Slot(slot)->GetComponent<sw::Image>();
    EXPECT_EQ(image->sprite(), filled ? tray.spriteObjFound : tray.spriteObjNotFound) << "slot " << slot;
    EXPECT_FLOAT_EQ(tray.Slot(slot)->transform().localScale().x,
                    filled ? ScoreMenu::FOUND_SCALE : ScoreMenu::NOT_FOUND_SCALE);
  }

  // Tapping a found object again, even after a pause and resume, plays nothing and counts nothing.
  Layer().PauseButtonCallback();
  Layer().UnpauseButtonCallback();
  const int sounds = SoundCount("Tap Success");
  HiddenObject::OnClicked.Invoke(7);
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 3);
  EXPECT_EQ(SoundCount("Tap Success"), sounds);
}

TEST_F(ScoreTrayTest, ATapOnAnObjectInViewFindsIt) {
  OpenRace(RaceOf(3));
  // Run the strip until the first object's centre has come well into the screen.
  sw::Object* target = RaceObject(0);
  int guard = 0;
  while (ScreenCentre(target).x > 700 && guard++ < 60 * 60) Frames(1);
  ASSERT_LT(guard, 3600);
  Tap(ScreenCentre(target));
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 1);
  EXPECT_EQ(Tray().foundObjects, (std::vector<int32_t>{0}));
  // A tap beside it, on the picture, finds nothing and leaves a wrong-guess dot.
  Tap(ScreenCentre(target) + sw::Vec2{0, 300});
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 1);
  EXPECT_NE(sw::Object::Find("WrongDot"), nullptr);
}

// A find says the object's name, as a find in a puzzle does: its label, the
// name before any "#" ("seal#2" says "seal"). A second tap says nothing.
TEST_F(ScoreTrayTest, AFindSaysTheObjectsName) {
  std::filesystem::create_directories(dir() / "package" / "Voices" / "en");
  std::ofstream(dir() / "package" / "Voices" / "en" / "seal.ogg") << "OggS";
  TestRace r = RaceOf(2);
  r.objects[1].name = "seal#2";
  OpenRace(r);
  sw::Object* seal = RaceObject(1);
  int guard = 0;
  while (ScreenCentre(seal).x > 700 && guard++ < 60 * 60) Frames(1);
  ASSERT_LT(guard, 3600);
  const auto said = [] {
    std::vector<std::string> names;
    for (const sw::PlayedSound& s : AppServices::Audio().History())
      if (s.kind == sw::SoundKind::Voice && !s.missing) names.push_back(s.name);
    return names;
  };
  Tap(ScreenCentre(seal));
  ASSERT_EQ(Tray().foundObjects, (std::vector<int32_t>{1}));
  EXPECT_EQ(said(), (std::vector<std::string>{"seal"}));
  Tap(ScreenCentre(seal));
  EXPECT_EQ(said(), (std::vector<std::string>{"seal"})) << "a found object says nothing again";
}

TEST_F(ScoreTrayTest, CountdownOfFiveDigitsShowsEachAndLasts13Point3Seconds) {
  // A scene of its own, so that the countdown wakes with the time the scene gives it.
  sw::SceneManager::RegisterScene("Test/Countdown", [](sw::Scene&) {
    sw::Object* root = sw::Object::CreateRect("Countdown");
    sw::Object::CreateRect("IntroText", root)->AddComponent<sw::Text>();
    sw::Object* circle = sw::Object::CreateRect("CountdownCircle", root);
    circle->AddComponent<sw::Image>();
    sw::Object::CreateRect("CountdownText", circle)->AddComponent<sw::Text>();
    root->AddComponent<Countdown>()->time = 5;
  });
  ASSERT_NE(sw::SceneManager::LoadSceneImmediate("Test/Countdown"), nullptr);
  Countdown* countdown = Must(sw::Object::Find("Countdown")).GetComponent<Countdown>();
  sw::Text* digit = Must(sw::Object::Find("CountdownText")).GetComponent<sw::Text>();
  ASSERT_TRUE(countdown && digit);
  EXPECT_EQ(digit->text(), "5");
  EXPECT_NEAR(Countdown::DurationFor(5), 13.3, 1e-6);

  std::vector<std::string> shown;
  sw::Sequence seq = sw::Tweens::Sequence();
  countdown->AnimateCountdown(seq);
  EXPECT_EQ(countdown->time, 0);
  EXPECT_NEAR(seq.Duration(), 13.3, 1e-6);
  // One continuous count: from the first digit to the last, the circle is never
  // without a legible digit for longer than the crossing of two fades.
  int faint = 0, longestFaint = 0;
  for (int f = 0; f < FramesFor(13.3) + 1; ++f) {
    Frames(1);
    if (shown.empty() || shown.back() != digit->text()) shown.push_back(digit->text());
    const double t = (f + 1) / 60.0;
    if (t > Countdown::DELAY * 2 && t < 13.3 - 2 * Countdown::DELAY) {
      faint = digit->alpha() < 0.3f ? faint + 1 : 0;
      longestFaint = std::max(longestFaint, faint);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_LE(longestFaint, FramesFor(0.3)) << "no empty circle between two digits";
  EXPECT_TRUE(seq.IsComplete());
  EXPECT_FLOAT_EQ(digit->alpha(), 0);
}

}  // namespace
}  // namespace sprig::racetest
