// The parental gate at a fixed year: pass, close and error by age, the fourth
// try, the delete key; and the outward-address opener, which opens nothing
// without a fresh pass for the asking place.

#include "game/furniture/ParentGateManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateDelegate.h"
#include "game/grownups/GrownupsScenes.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Plays the screen that asks for the gate. Closing is not recorded, so the tests recognise it by
// isOpen, and "settings" is the name a pass is tied to.
class Asking : public sw::Component, public ParentGateDelegate {
 public:
  const char* kind() const override { return "Asking"; }
  int successes = 0;
  void OnParentGateSuccess() override { ++successes; }
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "settings"; }
};

class ParentGateTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterGrownupsScenes();
    // With the year fixed at 2024, an entered year always gives the same age, whenever the tests
    // run.
    ParentGateManager::currentYear = [] { return 2024; };
    // A pass is kept outside the gate object, so one earned in an earlier test could otherwise
    // still count here.
    ParentGateManager::ForgetPass();
    asking_ = sw::Object::Create("Asking")->AddComponent<Asking>();
  }
  void TearDown() override {
    ParentGateManager::currentYear = nullptr;
    ParentGateManager::ForgetPass();
    GameTest::TearDown();
  }
  ParentGateManager* NewGate() {
    sw::Object* made = sw::Prefabs::Instantiate(ParentGateManager::TEMPLATE_NAME);
    Frames(1);
    return made->GetComponent<ParentGateManager>();
  }
  // There is no confirm step: the fourth digit sets off the decision, so the outcome can be
  // checked as soon as this returns.
  static void Enter(ParentGateManager& gate, const std::string& year) {
    for (char c : year) gate.SetNumber(c - '0');
  }
  static std::string Digits(const ParentGateManager& gate) {
    std::string out;
    for (const auto& p : gate.placeholders) out += p->text();
    return out;
  }
  Asking* asking_ = nullptr;
};

TEST_F(ParentGateTest, TheAgeDecidesBetweenPassCloseAndError) {
  enum Outcome { Pass, Close, Error };
  struct Case {
    const char* year;
    Outcome outcome;
  };
  // Ages in 2024: 2011 gives 13 and passes, 2012 gives 12 and closes. At the top, 1904 gives 120
  // and passes, while 1903 gives 121 and is an error. At the bottom, 2022 gives 2 and closes,
  // while 2023 gives 1 and is an error, as is a year still to come.
  for (const Case& c :
       {Case{"1990", Pass}, Case{"2011", Pass}, Case{"2012", Close}, Case{"1904", Pass}, Case{"1903", Error},
        Case{"2023", Error}, Case{"2030", Error}, Case{"2022", Close}, Case{"0000", Error}}) {
    ParentGateManager* gate = NewGate();
    asking_->successes = 0;
    gate->Open(*asking_);
    Enter(*gate, c.year);
    EXPECT_EQ(asking_->successes, c.outcome == Pass ? 1 : 0) << c.year;
    EXPECT_EQ(gate->isOpen, c.outcome == Error) << c.year;
    EXPECT_EQ(gate->panel->activeSelf(), c.outcome == Error) << c.year;
    EXPECT_EQ(gate->errorBanner->activeSelf(), c.outcome == Error) << c.year;
    if (c.outcome == Error) {
      // An error empties the fields, so the next try starts at the first digit.
      EXPECT_EQ(Digits(*gate), "____") << c.year;
    }
    sw::Object::Destroy(gate->object());
    Frames(1);
  }
}

TEST_F(ParentGateTest, TheFourthEntryThatDoesNotPassClosesOnlyOnce) {
  ParentGateManager* gate = NewGate();
  gate->Open(*asking_);
  for (int i = 0; i < 3; ++i) Enter(*gate, "2030");
  EXPECT_TRUE(gate->isOpen);
  // 1800 alone would be an error that leaves the panel open; it closes here because it is the
  // fourth try.
  Enter(*gate, "1800");
  EXPECT_FALSE(gate->isOpen);
  EXPECT_EQ(gate->currentTry, 4);
  // Reopened, the count stays: a fifth implausible entry shows the error again.
  gate->Open(*asking_);
  Enter(*gate, "2030");
  EXPECT_TRUE(gate->isOpen);
  EXPECT_TRUE(gate->errorBanner->activeSelf());
  // Age 44 passes even after five failed entries, so the count never locks the gate.
  Enter(*gate, "1980");
  EXPECT_EQ(asking_->successes, 1);
}

TEST_F(ParentGateTest, DeleteTakesBackOneDigitAndStopsAtTheFirstField) {
  ParentGateManager* gate = NewGate();
  gate->Open(*asking_);
  // Deleting with nothing entered must leave the cursor at 0, not move it below the first field.
  gate->Cancel();
  EXPECT_EQ(gate->cursorPosition, 0);
  Enter(*gate, "19");
  gate->Cancel();
  EXPECT_EQ(Digits(*gate), "1___");
  // The "1" left over plus "985" makes 1985, age 39, which passes only if the delete moved the
  // cursor back by exactly one.
  Enter(*gate, "985");
  EXPECT_EQ(asking_->successes, 1);
}

TEST_F(ParentGateTest, TheSharedPanelGoesWithItsScene) {
  ParentGateManager* gate = NewGate();
  EXPECT_EQ(ParentGateManager::sharedInstance(), gate);
  sw::Object::Destroy(gate->object());
  Frames(1);
  EXPECT_EQ(ParentGateManager::sharedInstance(), nullptr);
  // A guarded action afterwards gets a new panel, not the destroyed one.
  ParentGateManager* opened = ParentGateManager::OpenGate(*asking_);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isOpen);
}

TEST_F(ParentGateTest, OutwardAddressesOpenOnlyRightAfterAPassForTheirCaller) {
  // Held by reference, so the checks further down see addresses opened later.
  const auto& opened = AppServices::Device().OpenedUrls();
  EXPECT_FALSE(OpenOutwardAddress("https://example.com/support", "settings").ok());
  EXPECT_TRUE(opened.empty());

  ParentGateManager* gate = NewGate();
  gate->Open(*asking_);
  Enter(*gate, "1990");
  // The pass was earned under the name "settings", so another caller is refused, and that refusal
  // does not use up the pass, as the next line shows.
  EXPECT_FALSE(OpenOutwardAddress("https://example.com/support", "main_menu").ok());
  EXPECT_TRUE(OpenOutwardAddress("https://example.com/support", "settings").ok());
  // One address per pass.
  EXPECT_FALSE(OpenOutwardAddress("https://example.com/store", "settings").ok());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.com/support");

  // A pass goes stale.
  gate->Open(*asking_);
  Enter(*gate, "1990");
  // Each frame now advances the clock by 1.0, so running PASS_LIFETIME + 2 frames takes it beyond
  // the pass's lifetime without real waiting.
  sw::Engine::Get().time().fixedStep = 1.0;
  Frames(static_cast<int>(ParentGateManager::PASS_LIFETIME) + 2);
  EXPECT_FALSE(OpenOutwardAddress("https://example.com/store", "settings").ok());
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace sprig
