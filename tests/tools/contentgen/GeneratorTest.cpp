// The generator itself: it is deterministic (a rebuild gives the bytes the
// build wrote, so the manifest's hashes are stable), its sheet packing keeps
// sprites apart, and the object art it relies on exists in the pinned package.

#include <gtest/gtest.h>

#include "tests/tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Plan.h"
#include "tools/contentgen/Sheet.h"

namespace sw::contentgen::testing {
namespace {

// Runs parts of the content generator in the test process and checks their results directly.
// Puzzles are built twice and compared with each other and with the iOS bundles on disk, so the
// content has to be generated before this runs. The other tests feed small hand-made input to
// DefinitionJson and PackSheet, and check the palette against the Twemoji art and the theme lists.
TEST(Generator, RebuildingAPuzzleGivesTheBytesOnDisk) {
  Twemoji art(TwemojiDir().string(), "");  // no disk cache: render from the SVGs afresh
  const ContentPlan& plan = Plan();
  // One portrait puzzle, one landscape puzzle, one race and one daily challenge.
  for (const PuzzlePlan* p :
       {&plan.Find("00001", PuzzleKind::Normal), &plan.Find("00002", PuzzleKind::Normal),
        &plan.puzzles[static_cast<size_t>(
            std::find_if(plan.puzzles.begin(), plan.puzzles.end(),
                         [](const PuzzlePlan& x) { return x.kind == PuzzleKind::Racer; }) -
            plan.puzzles.begin())],
        &plan.Find("1001", PuzzleKind::Daily)}) {
    SCOPED_TRACE(p->BundleName());
    const PuzzleOutput first = BuildPuzzle(*p, art, false);
    const PuzzleOutput second = BuildPuzzle(*p, art, false);
    EXPECT_EQ(first.bundle, second.bundle);
    // Equality of the two builds could still hide something that varies from process to process;
    // the file on disk comes from another run. A missing file reads as no bytes and shows up as a
    // mismatch.
    EXPECT_EQ(first.bundle, ReadBytes(ServerDir() / "ios" / p->ServerPath()));
  }
}

TEST(Generator, DefinitionCornersCarryTheBorder) {
  PuzzlePlan plan;
  plan.id = "99999";
  Composition comp;
  // The box starts at (100, 35), and the definition adds a border of 5 to both: x is 105 and y is
  // 40. Readers subtract it again, as ReadDefinition in DefinitionsTest.cpp does.
  PlacedObject turned{"red apple#2", "apple", 30, {100, 35, 10, 10}, {}};
  PlacedObject plain{"pear", "pear", 0, {0, 0, 10, 10}, {}};
  comp.objects = {turned, plain};
  const auto doc = nlohmann::json::parse(DefinitionJson(plan, comp));
  EXPECT_EQ(doc["orientation"], "portrait");
  const auto& objects = doc["hidden_objects"];
  // The two placed objects follow one leading scenery entry, hence 3. This is an ASSERT because
  // the lines below index the array.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["name"], "bgd");  // a scenery entry that readers skip
  EXPECT_EQ(objects[1]["name"], "red apple#2");
  EXPECT_EQ(objects[1]["x"], 105);
  EXPECT_EQ(objects[1]["y"], 40);
  EXPECT_EQ(objects[1]["rotation"], 30);
  EXPECT_EQ(objects[2]["x"], 5);
  // An unturned object has no rotation key, and ReadDefinition takes a missing one as 0.
  EXPECT_FALSE(objects[2].contains("rotation"));
}

// Blank pictures of the given sizes, named s0, s1 ..., packed into one sheet.
PackedSheet PackBlank(const std::vector<std::pair<int, int>>& sizes) {
  std::vector<Surface> surfaces;
  for (auto [w, h] : sizes) surfaces.emplace_back(w, h);
  std::vector<std::pair<std::string, const Surface*>> items;
  for (size_t i = 0; i < surfaces.size(); ++i) items.emplace_back("s" + std::to_string(i), &surfaces[i]);
  return PackSheet(items);
}

TEST(SheetPacking, SpritesLieInsideTheSheetAndApart) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> sizes;
  };
  const std::vector<Case> cases = {
      {"one", {{100, 80}}},
      {"many of a kind", std::vector<std::pair<int, int>>(40, {150, 150})},
      {"mixed heights", {{300, 20}, {20, 300}, {170, 170}, {1, 1}, {500, 90}, {90, 500}, {64, 64}}},
      {"wider than the default", {{2100, 50}, {30, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PackedSheet sheet = PackBlank(c.sizes);
    ASSERT_EQ(sheet.entries.size(), c.sizes.size());
    for (size_t i = 0; i < sheet.entries.size(); ++i) {
      const PixelRect& r = sheet.entries[i].rect;
      EXPECT_EQ(sheet.entries[i].name, "s" + std::to_string(i));
      EXPECT_EQ(r.w, c.sizes[i].first);
      EXPECT_EQ(r.h, c.sizes[i].second);
      EXPECT_GE(r.x, 1);
      EXPECT_GE(r.y, 1);
      EXPECT_LE(r.x + r.w, sheet.picture.Width() - 1);
      EXPECT_LE(r.y + r.h, sheet.picture.Height() - 1);
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(r.Inflated(1).Intersects(sheet.entries[j].rect)) << i << " touches " << j;
    }
  }
}

// The driver holds a sheet whole: what the sprites and their gaps do not cover is memory spent on
// nothing. The sizes are those of starter puzzles' objects; a shelf of the tallest per row left a
// quarter of such sheets empty.
TEST(SheetPacking, LeavesLittleOfTheSheetEmpty) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> sizes;
    double fill;  // at least this share of the sheet under sprites and their gaps
  };
  const std::vector<Case> cases = {
      {"fourteen objects",
       {{342, 396},
        {201, 191},
        {190, 182},
        {166, 166},
        {132, 249},
        {245, 198},
        {169, 152},
        {178, 179},
        {205, 206},
        {296, 304},
        {299, 299},
        {357, 357},
        {157, 169},
        {295, 295}},
       0.9},
      {"fifteen of a size",
       {{208, 224},
        {247, 266},
        {255, 255},
        {179, 137},
        {194, 173},
        {149, 186},
        {180, 181},
        {188, 199},
        {156, 157},
        {220, 218},
        {227, 133},
        {189, 188},
        {209, 219},
        {188, 132},
        {113, 171}},
       0.9},
      {"one large, small ones to fill beside it",
       {{400, 400}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}},
       0.9},
      {"a row of equals", std::vector<std::pair<int, int>>(8, {128, 128}), 0.99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PackedSheet sheet = PackBlank(c.sizes);
    double covered = 0;
    // Each sprite with one gap to its right and below it, the sheet with one along its left and top.
    for (auto [w, h] : c.sizes) covered += (w + 2.0) * (h + 2.0);
    const double W = sheet.picture.Width(), H = sheet.picture.Height();
    covered += 2 * W + 2 * H - 4;
    EXPECT_GE(covered / (W * H), c.fill) << W << "x" << H;
    EXPECT_LE(std::max(W, H), 2048);
  }
}

TEST(Palette, EveryObjectHasArtAndBothNames) {
  Twemoji art(TwemojiDir().string(), "");
  std::set<std::string> keys;
  for (const ObjectArt& o : Palette()) {
    SCOPED_TRACE(o.key);
    EXPECT_TRUE(keys.insert(o.key).second) << "duplicate key";
    EXPECT_TRUE(art.Has(o.code)) << o.code;
    EXPECT_EQ(o.key.find('#'), std::string::npos);
    EXPECT_FALSE(o.en.empty());
    EXPECT_FALSE(o.es.empty());
  }
  for (Theme t : kThemes) {
    std::set<std::string> listed;
    for (const auto& key : ThemeObjects(t)) {
      EXPECT_TRUE(keys.count(key)) << ThemeName(t) << ": " << key;
      EXPECT_TRUE(listed.insert(key).second) << ThemeName(t) << " lists " << key << " twice";
      EXPECT_TRUE(InTheme(t, key));
    }
  }
}

}  // namespace
}  // namespace sw::contentgen::testing
