// The race thumbnail's badge from the stored result: never played (no badge:
// the card's picture shows what the race hunts), played, perfect, and the
// unplayed 0 of 0 that must not look perfect.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HiddenObject.h"
#include "game/progression/StarSystemManager.h"
#include "game/race/RacerThumbnail.h"
#include "tests/game/race/RaceTestSupport.h"

namespace sprig::racetest {
namespace {

// Stores a score and a maximum, builds a race card from them, and checks whether its badge shows,
// with which text and in which colours. The parameterised test writes the store by hand, while the
// last test lets a played race write it. In both, the results must be stored before the card is
// made, because the checks follow at once without running a frame.
struct BadgeCase {
  const char* name;
  std::optional<int32_t> score, maxScore;  // what the store holds (nothing when absent)
  const char* text;                        // nullptr: no badge
  bool played, perfect;
};

class RacerThumbnailTest : public RaceTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(RacerThumbnailTest, BadgeShowsTheLastResult) {
  const BadgeCase& c = GetParam();
  // An absent value writes nothing, which keeps a race with no stored result apart from one stored
  // as 0.
  if (c.score) StarSystemManager::SetScore("00031", *c.score);
  if (c.maxScore) StarSystemManager::SetRacerMaxScore("00031", *c.maxScore);
  const sw::Color page = sw::Color::Hex(0x3ec1d3);
  // The hook is static, so it is cleared as soon as the card is built and cannot reach a later
  // test; the badge has to take its colour during the build.
  RacerThumbnailScore::pageColor = [page] { return page; };

  sw::Object* grid = sw::Object::CreateRect("Grid");
  RacerThumbnail* thumbnail = MakeRacerThumbnail(grid, nullptr, "puzzles/puzzle00031", "00031", 6);
  RacerThumbnailScore::pageColor = nullptr;
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->id.ToString(), "00031");
  EXPECT_EQ(thumbnail->type, PuzzleType::Racer);
  EXPECT_EQ(thumbnail->categoryIndex, 6);
  EXPECT_EQ(thumbnail->IsPlayed, c.played);

  sw::Object* badge = thumbnail->scoreSection.get();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->activeSelf(), c.text != nullptr);
  if (c.text == nullptr) return;
  sw::Text& text = Must(Must(badge->GetComponent<RacerThumbnailScore>()).scoreText);
  const sw::Color background = Must(badge->GetComponent<sw::Image>()).color();
  EXPECT_EQ(text.text(), c.text);
  // A perfect result swaps the two colours: 12/12 is white on the page's colour, 7/12 the page's
  // colour on white.
  if (c.perfect) {
    EXPECT_EQ(text.color(), sw::Color::White());
    EXPECT_EQ(background, page);
  } else {
    EXPECT_EQ(text.color(), page);
    EXPECT_EQ(background, sw::Color::White());
  }
}

// 0 of 0 has equal numbers yet must count as neither played nor perfect.
INSTANTIATE_TEST_SUITE_P(
    States, RacerThumbnailTest,
    ::testing::Values(BadgeCase{"NeverOpened", std::nullopt, std::nullopt, nullptr, false, false},
                      BadgeCase{"ZeroOfZero", 0, 0, nullptr, false, false},
                      BadgeCase{"BuiltButNothingFound", 0, 9, nullptr, false, false},
                      BadgeCase{"Played", 7, 12, "7/12", true, false},
                      BadgeCase{"Perfect", 12, 12, "12/12", true, true}),
    [](const ::testing::TestParamInfo<BadgeCase>& p) { return std::string(p.param.name); });

TEST_F(RaceTest, ThumbnailShowsTheResultOfTheRaceJustPlayed) {
  OpenRace(RaceOf(3));
  Frames(FramesFor(12));
  HiddenObject::OnClicked.Invoke(1);
  HiddenObject::OnClicked.Invoke(2);
  // 12 s have run, so 56.3 s (3378 frames) reach the end of countdown and scroll, plus one frame;
  // with one object left unfound, the race cannot end sooner.
  Frames(FramesFor(8.3 + 60 - 12) + 1);
  ASSERT_TRUE(Race().isEnded());
  RacerThumbnail* thumbnail =
      MakeRacerThumbnail(sw::Object::CreateRect("Grid"), nullptr, std::nullopt, kRaceId, 6);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_TRUE(thumbnail->IsPlayed);
  EXPECT_EQ(Must(Must(thumbnail->scoreSection->GetComponent<RacerThumbnailScore>()).scoreText).text(), "2/3");
}

}  // namespace
}  // namespace sprig::racetest
