// The placement check and the difficulty curve on generated pictures: a
// composed puzzle passes the check, and each way of spoiling it (an object
// covered too far or in its middle, too small to tap, over another object, a
// decoy of the same art or a look-alike) fails it. Later puzzles are harder
// to search than the first ones.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tests/tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Drawing.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/Placement.h"
#include "tools/contentgen/Plan.h"

namespace sw::contentgen::testing {
namespace {

// Composes the first puzzle's picture once for the suite, then checks it and spoiled copies of it
// with CheckPlacement, CheckTheme and CheckSizes. Each spoiling case is a small function in a
// table that changes a Composition, and the loop after the table compares the faults returned with
// those expected, by number, order and opening words. The race and difficulty tests start from the
// content plan instead, and compose a picture only where the plan's numbers are not enough.
// Objects are looked up by key where a case needs a particular thing, and by position where any
// object will do.
std::size_t IndexOf(const Composition& c, const std::string& key) {
  for (std::size_t i = 0; i < c.objects.size(); ++i)
    if (c.objects[i].key == key) return i;
  // ADD_FAILURE marks the test as failed without leaving the function, which has to return a
  // value. Index 0 lets the caller carry on with the first object.
  ADD_FAILURE() << "no " << key;
  return 0;
}

// Draws an opaque rectangle on the foreground layer, in picture coordinates. The placement check
// then finds the objects beneath it covered.
void PaintForeground(Composition& c, double x, double y, double w, double h) {
  Context cr(c.foreground);
  cairo_set_source_rgb(cr, 0.2, 0.6, 0.2);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

class Placement : public ::testing::Test {
 protected:
  // The art has to be loaded first, because composing the picture draws from it. Tests take a copy
  // of *first_ and change only that copy.
  static void SetUpTestSuite() {
    art_ = new Twemoji(TwemojiDir().string(), "");
    // The first puzzle hides a star (a look-alike case below) among five others.
    first_ = new Composition(Compose(SceneOf(Plan().Find("00001", PuzzleKind::Normal)), *art_));
  }
  static void TearDownTestSuite() {
    delete first_;
    delete art_;
  }
  static Twemoji* art_;
  static Composition* first_;
};
Twemoji* Placement::art_ = nullptr;
Composition* Placement::first_ = nullptr;

TEST_F(Placement, AComposedPictureIsFair) {
  Composition c = *first_;
  EXPECT_TRUE(CheckPlacement(c).empty());
  EXPECT_TRUE(CheckTheme(Theme::Sky, c).empty());
  EXPECT_TRUE(CheckSizes(c).empty());
  for (const PlacedObject& o : c.objects) {
    EXPECT_GE(o.visible, kMinVisibleFraction) << o.name;
    // The shorter side counts, so a long thin object cannot pass on its length alone.
    EXPECT_GE(std::min(o.box.w, o.box.h), kMinTapPixels) << o.name;
  }
}

TEST_F(Placement, SpoiledPicturesFailTheCheck) {
  struct Case {
    const char* what;
    const char* fault;                               // a word of the fault line
    std::function<std::string(Composition&)> spoil;  // returns the name the fault is about
  };
  const std::vector<Case> cases = {
      {"half of an object covered, its centre free", "visible",
       [](Composition& c) {
         // A strip down the left side and one along the bottom each take 38% of the box. The free
         // corner is 0.62 * 0.62, or about 38% of its area. The centre, at 0.5 both ways, lies
         // inside that corner, so visibility is the only fault.
         const PlacedObject& o = c.objects[0];
         PaintForeground(c, o.box.x, o.box.y, o.box.w * 0.38, o.box.h);
         PaintForeground(c, o.box.x, o.box.y + o.box.h * 0.62, o.box.w, o.box.h * 0.38);
         return o.name;
       }},
      {"a dot on an object's centre", "centre",
       [](Composition& c) {
         // The patch is 2 by 2 pixels, too small to matter for the visible share, so only the rule
         // about the centre can fail.
         const PlacedObject& o = c.objects[1];
         PaintForeground(c, o.box.x + o.box.w / 2 - 1, o.box.y + o.box.h / 2 - 1, 2, 2);
         return o.name;
       }},
      {"an object smaller than a tap target", "tap target",
       [](Composition& c) {
         // The cutout is made again ten pixels below the limit, and the box is set to its real
         // size. The two must agree, since the box is what the player taps.
         PlacedObject& o = c.objects[2];
         o.cutout = MakeCutout(*art_, Object(o.key).code, kMinTapPixels - 10, 0);
         o.box.w = o.cutout.Width();
         o.box.h = o.cutout.Height();
         return o.name;
       }},
      {"an object over another", "overlaps",
       [](Composition& c) {
         // Object 5 lands 10 pixels from the corner of object 3. The fault is expected once for
         // the pair, under the name of object 5, the later one in the list.
         c.objects[5].box.x = c.objects[3].box.x + 10;
         c.objects[5].box.y = c.objects[3].box.y + 10;
         return c.objects[5].name;
       }},
      {"a decoy of the same art", "looks alike",
       [](Composition& c) {
         // The decoy gets the key of a hidden object. The fault is reported under the hidden
         // object's name, not the decoy's.
         c.decoys.push_back({c.objects[0].key, {0, 0, 100, 100}});
         return c.objects[0].name;
       }},
      {"a look-alike decoy", "looks alike",
       [](Composition& c) {
         c.decoys.push_back({"glowing star", {0, 0, 100, 100}});
         return c.objects[IndexOf(c, "star")].name;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Composition c = *first_;
    const std::string name = k.spoil(c);
    const std::vector<std::string> faults = CheckPlacement(c);
    // Exactly one fault shows that the change broke its own rule and no other. It also makes
    // faults[0] valid below.
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "no fault" : faults.front());
    EXPECT_EQ(faults[0].rfind(name + ":", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(k.fault), std::string::npos) << faults[0];
  }
}

TEST_F(Placement, ThingsOutsideTheirThemeFailTheCheck) {
  struct Case {
    const char* what;
    Theme theme;
    std::function<void(Composition&)> spoil;
    std::vector<std::string> faults;  // the start of every fault line
  };
  const std::vector<Case> cases = {
      {"as it is", Theme::Sky, [](Composition&) {}, {}},
      {"a flamingo hidden in the sky",
       Theme::Sky,
       [](Composition& c) {
         // The key and the name are changed together, so that the fault line starts with the new
         // name.
         c.objects[2].key = "flamingo";
         c.objects[2].name = "flamingo";
       },
       {"flamingo: not a thing of the sky"}},
      {"a bat and a light bulb among the decoys",
       Theme::Sky,
       [](Composition& c) {
         c.decoys.push_back({"bat", {0, 0, 90, 90}, 150});
         c.decoys.push_back({"light bulb", {200, 0, 90, 90}, 150});
         c.decoys.push_back({"bat", {400, 0, 90, 90}, 150});  // told once
       },
       {"bat: a decoy", "light bulb: a decoy"}},
      {"a sun and flip-flops under the sea",
       Theme::Sea,
       [](Composition& c) {
         // The other objects belong to the sky and would add faults of their own under the sea
         // theme, so just one is kept and turned into a fish.
         c.objects = {c.objects[0]};
         c.objects[0].key = c.objects[0].name = "fish";
         c.decoys = {{"sun", {0, 0, 90, 90}, 150}, {"flip-flop", {200, 0, 90, 90}, 150}};
       },
       {"sun: a decoy", "flip-flop: a decoy"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Composition c = *first_;
    k.spoil(c);
    const std::vector<std::string> faults = CheckTheme(k.theme, c);
    // The counts must agree before the lines are compared by index. The expected lines are also in
    // order, so the checks have to report faults in a steady order.
    ASSERT_EQ(faults.size(), k.faults.size()) << (faults.empty() ? "no fault" : faults.front());
    for (std::size_t i = 0; i < faults.size(); ++i)
      EXPECT_EQ(faults[i].rfind(k.faults[i], 0), 0u) << faults[i];
  }
}

TEST_F(Placement, SizesOutOfClassOrderFailTheCheck) {
  // The first sky picture hides a star and bubbles (small), a balloon
  // (medium), a parachute (large), an airplane and a rainbow (huge).
  struct Case {
    const char* what;
    std::function<void(Composition&)> spoil;
    std::vector<std::string> faults;  // the start of every fault line
  };
  // The explicit int& return type lets the cases assign through the call. Without it the lambda
  // would return a copy, and the assignment would not compile.
  const auto nominal = [](Composition& c, const char* key) -> int& {
    return c.objects[IndexOf(c, key)].nominal;
  };
  const std::vector<Case> cases = {
      {"as it is", [](Composition&) {}, {}},
      {"a star as large as the airplane",
       [&](Composition& c) { nominal(c, "star") = nominal(c, "airplane"); },
       {"star: drawn at"}},
      {"a tiny bee decoy larger than the balloon",
       [&](Composition& c) {
         // One more than the balloon's size is enough for a fault, so the tiny decoy is tested
         // right at the border. The list is replaced, not extended, to keep the picture's own
         // decoys out of the result.
         c.decoys = {{"bee", {0, 0, 90, 90}, nominal(c, "balloon") + 1}};
       },
       {"bee: drawn at"}},
      {"a huge rainbow decoy smaller than everything",
       [](Composition& c) {
         // The faults name the objects of smaller classes that are now drawn larger than the
         // rainbow, not the decoy itself. The airplane is missing from the list because it is in
         // the same class as the rainbow.
         c.decoys = {{"rainbow", {0, 0, 90, 90}, 20}};
       },
       {"star: drawn at", "parachute: drawn at", "balloon: drawn at", "bubbles: drawn at"}},
      {"things of one class in any order",
       [&](Composition& c) {
         // Sizes within one class need no order, so three pixels below the balloon or above the
         // star give no fault.
         c.decoys = {{"kite", {0, 0, 90, 90}, nominal(c, "balloon") - 3},
                     {"dove", {0, 0, 90, 90}, nominal(c, "star") + 3}};
       },
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Composition c = *first_;
    k.spoil(c);
    const std::vector<std::string> faults = CheckSizes(c);
    ASSERT_EQ(faults.size(), k.faults.size()) << (faults.empty() ? "no fault" : faults.front());
    for (std::size_t i = 0; i < faults.size(); ++i)
      EXPECT_EQ(faults[i].rfind(k.faults[i], 0), 0u) << faults[i];
  }
}

TEST_F(Placement, EveryRaceHuntsOneKindNamedByItsPreview) {
  const ContentPlan& plan = Plan();
  std::size_t index = 0;
  for (const PuzzlePlan& p : plan.puzzles) {
    if (p.kind != PuzzleKind::Racer) continue;
    // Races take the hunts in turn, in plan order. The remainder keeps the index in range if there
    // are more races than hunts, and the count after the loop then fails.
    const Hunt& hunt = Hunts()[index++ % Hunts().size()];
    SCOPED_TRACE(p.BundleName());
    ASSERT_EQ(p.theme, hunt.theme);
    // The tray's preview is the first target, in the art's own colours.
    ASSERT_FALSE(p.hidden.empty());
    EXPECT_EQ(p.hidden.front().key, hunt.kind.front());
    EXPECT_EQ(p.hidden.front().hue, 0);
    std::set<std::string> names;
    std::map<std::string, std::set<long>> hues;
    for (const HiddenSpec& h : p.hidden) {
      EXPECT_NE(std::find(hunt.kind.begin(), hunt.kind.end(), h.key), hunt.kind.end()) << h.name;
      EXPECT_TRUE(names.insert(h.name).second) << h.name;
      // Two targets of the same art must differ in hue after rounding to a whole number. Hues of
      // 119.6 and 120.4 both become 120 and count as the same colours, while different arts may
      // share a hue.
      EXPECT_TRUE(hues[h.key].insert(std::lround(h.hue)).second) << h.name << " has the colours of another";
    }
  }
  EXPECT_EQ(index, Hunts().size());

  // The sea race: nine fish, no decoy a fish or a thing taken for one, and
  // the strip's first targets within its first few hundred pixels.
  const PuzzlePlan& sea = plan.Find("00031", PuzzleKind::Racer);
  ASSERT_EQ(sea.theme, Theme::Sea);
  const Composition race = Compose(SceneOf(sea), *art_);
  EXPECT_EQ(race.objects.size(), 9u);
  // The list is copied because the things taken for a fish are added to it. WithLookAlikes then
  // widens it to all the keys that the race's decoys must avoid.
  std::vector<std::string> kind = Hunts()[1].kind;
  for (const auto& k : Hunts()[1].alike) kind.push_back(k);
  const std::vector<std::string> shunned = WithLookAlikes(kind);
  for (const PlacedDecoy& d : race.decoys)
    EXPECT_EQ(std::find(shunned.begin(), shunned.end(), d.key), shunned.end()) << d.key;
  // Without any decoys the loop above would have nothing to compare and would pass.
  EXPECT_FALSE(race.decoys.empty());
  // The search for the leftmost object starts at the strip's full width, so a race without objects
  // would fail the limit below.
  int first = sea.Width();
  for (const PlacedObject& o : race.objects) first = std::min(first, o.box.x);
  EXPECT_LT(first, 400);
}

TEST(DifficultyCurve, RisesOverTheCatalogueAndWithinACategory) {
  const ContentPlan& plan = Plan();
  // Starting below zero lets the first puzzle have level 0 and still count as a rise.
  double previous = -1;
  // The category at index 0 is left out. From index 1 on, each level must be strictly above the
  // one before, also from the last puzzle of one category to the first of the next.
  for (std::size_t ci = 1; ci < plan.categories.size(); ++ci) {
    for (const std::string& id : plan.categories[ci].entries) {
      const Difficulty& d = plan.Find(id, PuzzleKind::Normal).difficulty;
      EXPECT_GT(d.level, previous) << plan.categories[ci].name << " " << id;
      previous = d.level;
    }
  }
  const Difficulty first = DifficultyAt(0), last = DifficultyAt(1);
  EXPECT_EQ(first.tuckShare, 0);
  EXPECT_GT(first.minSize, last.maxSize) << "the first objects are all larger than the last ones";
  EXPECT_GT(last.decoysPerMegapixel, 3 * first.decoysPerMegapixel);
  EXPECT_GT(last.tuckShare, 0.4);
  // An object covered as far as the hardest level allows must still show the smallest share that
  // CheckPlacement accepts, or late puzzles would fail that check.
  EXPECT_LE(last.maxCover, 1 - kMinVisibleFraction);
}

TEST_F(Placement, ALatePuzzleIsHarderToSearchThanTheFirst) {
  const ContentPlan& plan = Plan();
  // The last entry of the last category has the highest level of the curve tested above, which
  // makes the contrast with the first puzzle as large as it can be.
  const PuzzlePlan& late = plan.Find(plan.categories.back().entries.back(), PuzzleKind::Normal);
  Composition hard = Compose(SceneOf(late), *art_);
  ASSERT_TRUE(CheckPlacement(hard).empty());
  // An object counts as tucked as soon as any part of it is hidden.
  const auto tucked = [](const Composition& c) {
    return std::count_if(c.objects.begin(), c.objects.end(),
                         [](const PlacedObject& o) { return o.visible < 1; });
  };
  const auto meanArea = [](const Composition& c) {
    double sum = 0;
    for (const auto& o : c.objects) sum += static_cast<double>(o.box.w) * o.box.h;
    return sum / static_cast<double>(c.objects.size());
  };
  Composition easy = *first_;
  ASSERT_TRUE(CheckPlacement(easy).empty());
  EXPECT_EQ(tucked(easy), 0);
  EXPECT_GE(tucked(hard), 3);
  // The decoy count must be more than three times the first puzzle's: if that one had 10, this one
  // would need at least 31.
  EXPECT_GT(hard.decoys.size(), 3 * easy.decoys.size());
  EXPECT_LT(meanArea(hard), meanArea(easy) / 2);
}

}  // namespace
}  // namespace sw::contentgen::testing
