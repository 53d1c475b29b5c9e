// The start plan: what a start's first frame drew, kept for the next start like it.

#include "game/startup/StartPlan.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/assets/Texture.h"
#include "engine/render/DrawList.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tools/bundler/PngEncoder.h"

namespace sprig {
namespace {

// Follows a start plan from a drawn frame to the next start: it is described from a draw list,
// written and parsed as text, read from its file only under a matching key, and used to decode
// pictures ahead of time. The sample plan is shared by the round-trip, damage and file tests. The
// damage table searches its formatted text for exact pieces, so a change to the sample's values
// has to be matched there.
StartPlan SamplePlan() {
  StartPlan plan;
  // An empty fourth part is written as "-", which keeps its place in the key visible.
  plan.key = StartPlanKey("_Scenes/NewMenu", 1080, 1920, "", "0123abcd");
  plan.pictures = {"UI/panel.png", "UI/button settings.png"};
  // The samples reach the edges: a character beyond sixteen bits, empty character lists, and 512,
  // the largest size accepted.
  plan.fonts = {{"Andika", sw::FontStyle::Bold, 48, U" Mo\u00e9\U0001F600", U"oM"},
                {"Comic Neue", sw::FontStyle::Normal, 12, U"a", U""},
                {"Andika", sw::FontStyle::BoldItalic, 512, U"", U""}};
  // The first text holds a tab and a newline, which the format uses as separators, so texts are
  // written as hexadecimal bytes. The last number is the fitted size and must lie within the
  // limits, here 44 between 10 and 80.
  plan.fits = {
      {{"Sí,\tnew\nline", "Andika", sw::FontStyle::Bold, 30, 10, 80, true, true, 1.25f, 240.5f, 90.0f}, 44},
      {{"x", "Comic Neue", sw::FontStyle::Normal, 12, 8, 12, false, false, 1.0f, 1.0e-3f, 7.0f}, 8}};
  return plan;
}

TEST(StartPlanTest, AWrittenPlanReadsBackWhole) {
  const StartPlan plan = SamplePlan();
  auto back = StartPlan::Parse(plan.Format());
  ASSERT_TRUE(back.has_value());
  // Equality covers the floats too, so writing them must lose no precision.
  EXPECT_EQ(*back, plan);
  EXPECT_EQ(plan.key, "_Scenes/NewMenu 1080x1920 - 0123abcd");
}

// The file is the player's to change: anything but a whole plan of this format is no plan.
TEST(StartPlanTest, ADamagedPlanIsNoPlan) {
  const std::string good = SamplePlan().Format();
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string s = good;
    const size_t at = s.find(from);
    // A piece that no longer occurs means the sample or the format has changed; this names it,
    // where the undamaged text would only fail later without saying why.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  std::string manyPictures = "sprigwells start plan 1\nkey k\n";
  // The `<=` makes one picture more than the limit. The header, key and end line are all valid, so
  // the count alone is at fault.
  for (size_t i = 0; i <= StartPlan::kMaxPictures; ++i) manyPictures += "picture UI/a.png\n";
  manyPictures += "end\n";
  // Each text breaks one thing in an otherwise whole plan. 4d is the code point of M, and 110000
  // is the first value past Unicode's last, 10ffff. 81 is just above the fit's upper limit of 80,
  // and 78 is the byte of "x", so cutting it to 7 leaves half a byte.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another format", replaced("start plan 1", "start plan 2")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its last newline", good.substr(0, good.size() - 1)},
      {"a line of another kind", replaced("picture UI/panel.png", "texture UI/panel.png")},
      {"a picture without a path", replaced("picture UI/panel.png", "picture ")},
      {"a style it does not know", replaced("Bold\t48", "Heavy\t48")},
      {"a size of none", replaced("\t48\t", "\t0\t")},
      {"a size too large", replaced("\t512\t", "\t513\t")},
      {"a size that is not a number", replaced("\t48\t", "\t4x8\t")},
      {"a code point that is not hexadecimal", replaced("4d", "4g")},
      {"a code point past Unicode", replaced("4d", "110000")},
      {"a font line missing a field", replaced("\t\t\n", "\t\n")},
      {"too many pictures", manyPictures},
      {"a fitted size outside its range", replaced("fit 44\t", "fit 81\t")},
      {"a fitted text that is not hexadecimal bytes", replaced("\t78\n", "\t7\n")},
      {"a fitted line missing a field", replaced("\t1\t1\t1.25", "\t1\t1.25")},
      {"a fitted flag that is not 0 or 1", replaced("\t1\t1\t1.25", "\t2\t1\t1.25")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(StartPlan::Parse(c.text).has_value()) << c.name;
  }
}

class StartPlanFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.path() / "package" / "UI");
    sw::AppFolders::Options o;
    o.packageFolder = root_.path() / "package";
    o.dataFolder = root_.path() / "data";
    auto folders = sw::AppFolders::Create(o);
    ASSERT_TRUE(folders.ok()) << folders.error();
    folders_.emplace(std::move(*folders));
  }
  // Prefetched pictures are held for the whole process, so leftovers would be found by the next
  // test.
  void TearDown() override { sw::Texture::ForgetPrefetched(); }
  std::string WritePicture(const std::filesystem::path& path) {
    // Four opaque pixels of four bytes each, matching the 2 by 2 size given to the encoder.
    const std::vector<uint8_t> rgba = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    auto png = sw::bundler::EncodePng(2, 2, rgba);
    EXPECT_TRUE(png.ok());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f && png.ok()) {
      std::fwrite(png->data(), 1, png->size(), f);
      std::fclose(f);
    }
    return path.string();
  }
  // Declared before folders_, so the temporary folder is removed after the object whose paths lie
  // inside it.
  sw::testing::TempFolder root_;
  std::optional<sw::AppFolders> folders_;
};

TEST_F(StartPlanFolderTest, APlanIsReadOnlyForTheKindOfStartThatMadeIt) {
  const std::filesystem::path file = StartPlanPath(*folders_);
  EXPECT_EQ(file, folders_->dataFolder() / "cache" / "start-plan");
  EXPECT_FALSE(ReadStartPlan(file, SamplePlan().key).has_value()) << "none kept yet";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(sw::files::WriteFileAtomic(file, SamplePlan().Format()).ok());
  EXPECT_EQ(ReadStartPlan(file, SamplePlan().key), SamplePlan());
  // Each key differs from the kept one in a single part: height, scene, the fourth part, then the
  // identity. One difference is enough to refuse the plan.
  for (const std::string& other :
       {StartPlanKey("_Scenes/NewMenu", 1080, 2400, "", "0123abcd"),
        StartPlanKey("_Scenes/SplashScreen", 1080, 1920, "", "0123abcd"),
        StartPlanKey("_Scenes/NewMenu", 1080, 1920, "es", "0123abcd"),
        StartPlanKey("_Scenes/NewMenu", 1080, 1920, "", "another program or fonts")})
    EXPECT_FALSE(ReadStartPlan(file, other).has_value()) << other;
}

// The identity changes with the font files (a new file, another size or time) and stays the same
// while they do.
TEST_F(StartPlanFolderTest, TheIdentityFollowsTheFontFiles) {
  const std::filesystem::path fonts = folders_->packageFolder() / "Fonts";
  std::filesystem::create_directories(fonts);
  const std::string none = StartPlanIdentity(folders_->packageFolder());
  EXPECT_EQ(StartPlanIdentity(folders_->packageFolder()), none);
  ASSERT_TRUE(sw::files::WriteFileAtomic(fonts / "Andika-Bold.ttf", std::string_view("one")).ok());
  const std::string one = StartPlanIdentity(folders_->packageFolder());
  EXPECT_NE(one, none);
  // The new content is five bytes instead of three, so the identity must change even if both
  // writes carry the same file time.
  ASSERT_TRUE(sw::files::WriteFileAtomic(fonts / "Andika-Bold.ttf", std::string_view("other")).ok());
  EXPECT_NE(StartPlanIdentity(folders_->packageFolder()), one);
}

// Only plain paths inside the package are prefetched: a plan names no file elsewhere.
TEST_F(StartPlanFolderTest, OnlyPicturesInsideThePackageArePrefetched) {
  const std::string inside = WritePicture(folders_->packageFolder() / "UI" / "panel.png");
  const std::string outside = WritePicture(root_.path() / "outside.png");
  StartPlan plan;
  // The copy holds valid PNG data, so its name alone must keep it from being read ahead.
  std::filesystem::copy_file(inside, folders_->packageFolder() / "UI" / "bundle.zip");
  // After the good path come one that climbs out, an absolute one, one that climbs out from within
  // UI, a wrong file type and a missing file. None of them may stop the good one.
  plan.pictures = {"UI/panel.png",         "../outside.png", outside,
                   "UI/../../outside.png", "UI/bundle.zip",  "UI/missing.png"};
  // The prefetch runs on its own thread; without the join, the checks below would race with the
  // decoding.
  BeginStartPlan(plan, *folders_).join();
  // The counter covers the whole process, so the test compares against its present value: of the
  // three loads below, just the package picture may raise it.
  const size_t taken = sw::Texture::prefetchTakenCount();
  auto in = sw::Texture::LoadFile(inside);
  ASSERT_TRUE(in.ok());
  EXPECT_TRUE((*in)->pixelsResident()) << "decoded ahead";
  auto out = sw::Texture::LoadFile(outside);
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE((*out)->pixelsPending()) << "read as usual, never ahead";
  auto notAPicture = sw::Texture::LoadFile((folders_->packageFolder() / "UI" / "bundle.zip").string());
  ASSERT_TRUE(notAPicture.ok());
  EXPECT_TRUE((*notAPicture)->pixelsPending()) << "only PNG files are read ahead";
  EXPECT_EQ(sw::Texture::prefetchTakenCount(), taken + 1);
}

// The plan a frame makes: its package pictures in the order drawn, each once, relative to the
// package; pictures from anywhere else (bundles, pixels made in memory) are not the package's.
TEST_F(StartPlanFolderTest, TheFirstFrameNamesThePackagePicturesItDrew) {
  const std::filesystem::path package = folders_->packageFolder();
  // These pictures exist only in memory. The name passed in is what decides whether one belongs to
  // the package, so no files are needed.
  auto picture = [](std::string name) {
    return sw::Texture::FromPixels(std::move(name), 1, 1, {0, 0, 0, 255});
  };
  const auto title = picture((package / "UI" / "title_bar.png").string());
  const auto panel = picture((package / "UI" / "panel.png").string());
  const auto made = picture("gradient");
  const auto elsewhere = picture((root_.path() / "other" / "UI" / "panel.png").string());
  // This folder's path begins with the package's path as text, so a bare prefix comparison would
  // wrongly take it as inside.
  const auto beside = picture(package.string() + "-old/UI/panel.png");
  sw::DrawList list;
  // The title bar is drawn twice and must be listed once, at its first place.
  for (const auto& t : {title, made, panel, title, elsewhere, beside})
    list.AddRect({0, 0, 10, 10}, sw::Color(1, 1, 1, 1), t, {0, 0, 1, 1}, sw::BlendMode::None);
  // A rectangle without a texture adds no picture to the plan.
  list.AddRect({0, 0, 10, 10}, sw::Color(1, 0, 0, 1));
  const StartPlan plan = DescribeStart("k", list, package);
  EXPECT_EQ(plan.key, "k");
  EXPECT_EQ(plan.pictures, (std::vector<std::string>{"UI/title_bar.png", "UI/panel.png"}));
}

}  // namespace
}  // namespace sprig
