// Toggles: a tap flips the value and shows or hides the check mark; groups
// keep one toggle on; setting the value without notification stays quiet.

#include <gmock/gmock.h>

#include "EventSystemTestScene.h"
#include "engine/ui/Toggle.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

// Taps toggles through the event system and checks the value, the check mark and the events sent.
// MakeToggle builds a background that takes the taps, with a check mark as its graphic, and
// journals each change into log as "name on" or "name off". The tests compare that log, so both
// the number and the order of events count.
class ToggleTest : public UiScene {
 protected:
  Toggle* MakeToggle(const char* name, float x, std::vector<std::string>* journal) {
    RawImage* background = Box(canvas, name, {x, 100, 200, 200});
    auto* toggle = background->object()->AddComponent<Toggle>();
    RawImage* check = Box(background->object(), "check", {50, 50, 100, 100});
    // The mark covers the centre of the toggle, where the tests tap; switched off as a target, it
    // leaves the tap to the background that carries the Toggle.
    check->raycastTarget = false;
    toggle->SetGraphic(check);
    // Copied into a string that the listener owns, since it runs long after this call. The journal
    // is held by pointer and must outlive the toggle.
    std::string tag = name;
    toggle->onValueChanged.Add([journal, tag](bool on) { journal->push_back(tag + (on ? " on" : " off")); });
    return toggle;
  }
  std::vector<std::string> log;
};

TEST_F(ToggleTest, TapFlipsTheValueAndTheCheckMark) {
  Toggle* t = MakeToggle("sound", 100, &log);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(t->graphic()->enabled()) << "the check mark is hidden while off";
  Tap({200, 200});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic()->enabled());
  Tap({200, 200});
  EXPECT_FALSE(t->isOn());
  EXPECT_THAT(log, ElementsAre("sound on", "sound off"));

  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t->graphic()->enabled());
  t->SetIsOn(true);
  EXPECT_THAT(log, ElementsAre("sound on", "sound off")) << "no change, no event";

  t->SetInteractable(false);
  Tap({200, 200});
  EXPECT_TRUE(t->isOn()) << "a toggle that is not interactable keeps its value";
  DumpFields f;
  t->Dump(f);
  // Starts false, so a missing isOn field fails the test just as a wrong value does.
  bool dumped = false;
  for (auto& [k, v] : f.fields()) {
    if (k == "isOn") dumped = std::get<bool>(v);
  }
  EXPECT_TRUE(dumped);
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
  Object* holder = Object::Create("group", canvas);
  auto* group = holder->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("a", 0, &log);
  Toggle* b = MakeToggle("b", 300, &log);
  Toggle* c = MakeToggle("c", 600, &log);
  a->SetIsOn(true);
  for (Toggle* t : {a, b, c}) t->SetGroup(group);
  // Drops the "a on" from the set-up, so the log holds only what the taps cause.
  log.clear();

  Tap({400, 200});  // b
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The order matters: the toggle that was on reports off before the tapped one reports on.
  EXPECT_THAT(log, ElementsAre("a off", "b on"));
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});

  Tap({400, 200});  // b again: the last one on stays on
  EXPECT_TRUE(b->isOn());

  group->allowSwitchOff = true;
  Tap({400, 200});
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());

  c->SetIsOn(true);
  a->SetIsOn(true);
  EXPECT_FALSE(c->isOn()) << "turning one on by code turns the others off too";
  group->SetAllTogglesOff();
  EXPECT_FALSE(a->isOn());
}

}  // namespace
}  // namespace sw::test
