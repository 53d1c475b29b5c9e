// The bundler tool's commands, run in-process on folders the tests write.

#include "tools/bundler/BundlerCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Runs the bundler's commands as function calls and checks the exit code, the printed text and the
// files they leave. Each test starts from a content folder and a recipe written by the fixture,
// calls Bundler with the arguments of a command line, and mostly reads the result back with the
// engine's own bundle and manifest readers. The code is 0 for success, 1 for input that was
// refused and 2 for wrong usage. Tool and test share one process, and so one list of open bundles.
struct ToolRun {
  int code;
  std::string out, err;
};

// The arguments start with the command itself; there is no program name in front.
ToolRun Bundler(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = bundler::RunBundler(args, out, err);
  return {code, out.str(), err.str()};
}

// A file that cannot be opened reads as empty, just like an empty file, so tests assert that the
// command succeeded before they compare contents.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders and replaces an existing file. The unnamed stream closes at the end
// of its statement, so the file is complete when the function returns.
void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& p, std::string_view text) {
  WriteAll(p, test::Bytes(text));
}

class BundlerCliTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    // The process id and the test's name give each running test a folder of its own.
    dir_ = fs::temp_directory_path() / ("sw_bundler_test_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its folder behind, and a later process can get the same id.
    fs::remove_all(dir_);
    content_ = dir_ / "content";
    WriteText(content_ / "sw.json", R"({"objects":[]})");
    WriteAll(content_ / "objects.png", test::CellPng(2, 1, 8, 8));
    WriteAll(content_ / "picture.png", test::CellPng(1, 1, 20, 10));
    // The recipe lies beside the content folder, so a folder build does not pack it and
    // ../recipe.json names a real file. One picture is used twice, as a sheet of one sprite and as
    // a single sprite. Entries without a name take it from the file: sw.json keeps its ending,
    // picture.png becomes picture.
    WriteText(dir_ / "recipe.json", R"({
      "name": "puzzle00042",
      "assets": [
        {"file": "sw.json"},
        {"name": "sw_res_image", "kind": "sheet", "file": "picture.png",
         "sprites": [{"name": "sw_image", "rect": [0, 0, 20, 10]}]},
        {"name": "sw_res_object", "kind": "sheet", "file": "objects.png",
         "sprites": [{"name": "cat", "rect": [0, 0, 8, 8], "pivot": [0.5, 0]},
                     {"name": "dog", "rect": [8, 0, 8, 8], "border": [1, 2, 3, 2]}]},
        {"file": "picture.png", "pivot": [0, 1]}
      ]})");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    BundleFixture::TearDown();
  }

  fs::path dir_, content_;
};

TEST_F(BundlerCliTest, BuildsFromARecipeDeterministically) {
  const auto first = dir_ / "out1" / "puzzle00042", second = dir_ / "out2" / "puzzle00042";
  ToolRun a = Bundler({"build", content_.string(), (dir_ / "recipe.json").string(), first.string()});
  ASSERT_EQ(a.code, 0) << a.err;
  ToolRun b = Bundler({"build", content_.string(), (dir_ / "recipe.json").string(), second.string()});
  ASSERT_EQ(b.code, 0) << b.err;
  // Both commands have succeeded by now, so this cannot be two missing files that read as empty.
  EXPECT_EQ(ReadAll(first), ReadAll(second));
  // The temporary name beside the output must be gone once the command is done.
  EXPECT_FALSE(fs::exists(first.string() + ".tmp"));

  auto bundle = Bundle::OpenFile(first.string());
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  EXPECT_EQ((*bundle)->name(), "puzzle00042");
  EXPECT_EQ((*bundle)->AssetNames(),
            (std::vector<std::string>{"sw.json", "sw_res_image", "sw_res_object", "picture"}));
  auto objects = (*bundle)->LoadSheet("sw_res_object");
  ASSERT_TRUE(objects.ok()) << objects.error();
  EXPECT_EQ((*objects)[0]->pivot(), (Vec2{0.5f, 0.0f}));
  EXPECT_EQ((*objects)[1]->region(), (RectInt{8, 0, 8, 8}));
  EXPECT_EQ((*objects)[1]->border().bottom, 2);
  EXPECT_EQ((*bundle)->LoadSprite("picture").value()->pivot(), (Vec2{0.0f, 1.0f}));
}

TEST_F(BundlerCliTest, BuildsFromTheFolderConvention) {
  // This side file turns objects.png into a sheet and is no asset itself, as the list of names
  // below shows.
  WriteText(content_ / "objects.sheet.json", R"({"sprites": [{"name": "cat", "rect": [0, 0, 8, 8]}]})");
  // Must not turn up in the list of names either.
  WriteText(content_ / ".DS_Store", "junk");
  const auto out = dir_ / "thumbnails3.bundle";
  // A dash in place of the recipe selects the folder convention.
  ToolRun r = Bundler({"build", content_.string(), "-", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  auto bundle = Bundle::OpenFile(out.string());
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  EXPECT_EQ((*bundle)->name(), "thumbnails3") << "named after the output file";
  // Sorted by name, unlike a recipe build, which keeps the recipe's order. Pictures lose their
  // ending and the text keeps it.
  EXPECT_EQ((*bundle)->AssetNames(), (std::vector<std::string>{"objects", "picture", "sw.json"}));
  EXPECT_EQ(*(*bundle)->KindOf("objects"), BundleAssetKind::Sheet);
  EXPECT_EQ(*(*bundle)->KindOf("picture"), BundleAssetKind::Sprite);
  EXPECT_EQ(*(*bundle)->LoadText("sw.json"), R"({"objects":[]})");

  // The option wins over the output file's name, which would have given x.
  ToolRun named = Bundler({"build", content_.string(), "-", (dir_ / "x").string(), "--name", "daily77"});
  ASSERT_EQ(named.code, 0) << named.err;
  (*bundle)->Release(false);
  EXPECT_EQ(Bundle::OpenFile((dir_ / "x").string()).value()->name(), "daily77");
}

TEST_F(BundlerCliTest, InspectListsAssetsAndFailsOnABadArchive) {
  const auto out = dir_ / "puzzle00042";
  ASSERT_EQ(Bundler({"build", content_.string(), (dir_ / "recipe.json").string(), out.string()}).code, 0);
  ToolRun r = Bundler({"inspect", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("bundle 'puzzle00042', 4 assets"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("text  sw.json"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sheet  sw_res_object  (16x8, 2 sprites: cat dog)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sprite  picture  (20x10)"), std::string::npos) << r.out;
  // Inspecting must not leave the bundle open in this process, or its name would stay taken.
  EXPECT_TRUE(Bundle::OpenBundles().empty());

  WriteText(dir_ / "garbage", "no zip here");
  ToolRun bad = Bundler({"inspect", (dir_ / "garbage").string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("not a zip archive"), std::string::npos) << bad.err;

  auto truncated = ReadAll(out);
  // A zip file closes with an end record of at least 22 bytes, so cutting 30 removes it and part
  // of the directory before it.
  truncated.resize(truncated.size() - 30);
  WriteAll(dir_ / "truncated", truncated);
  ToolRun cut = Bundler({"inspect", (dir_ / "truncated").string()});
  EXPECT_EQ(cut.code, 1);
  EXPECT_FALSE(cut.err.empty());

  ToolRun missing = Bundler({"inspect", (dir_ / "nothing-here").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
}

TEST_F(BundlerCliTest, ManifestHashesEveryBundleFile) {
  const auto puzzle = dir_ / "pack" / "puzzle00042", thumbs = dir_ / "pack" / "thumbnails3";
  ASSERT_EQ(Bundler({"build", content_.string(), (dir_ / "recipe.json").string(), puzzle.string()}).code, 0);
  ASSERT_EQ(Bundler({"build", content_.string(), "-", thumbs.string()}).code, 0);
  const auto manifestPath = dir_ / "pack" / "Android";
  ToolRun r = Bundler({"manifest", manifestPath.string(), puzzle.string(), thumbs.string()});
  ASSERT_EQ(r.code, 0) << r.err;

  auto manifest = BundleManifest::OpenFile(manifestPath.string());
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  // The hash covers the whole archive file, byte for byte.
  EXPECT_EQ(*manifest->GetHash("puzzle00042"), Hash128::Of(ReadAll(puzzle)));
  EXPECT_EQ(*manifest->GetHash("thumbnails3"), Hash128::Of(ReadAll(thumbs)));
  EXPECT_NE(r.out.find(Hash128::Of(ReadAll(puzzle)).ToHex() + "  puzzle00042"), std::string::npos) << r.out;

  const auto again = dir_ / "pack2" / "Android";
  // The same two bundles, given in the opposite order.
  ASSERT_EQ(Bundler({"manifest", again.string(), thumbs.string(), puzzle.string()}).code, 0);
  EXPECT_EQ(ReadAll(manifestPath), ReadAll(again)) << "the manifest does not depend on argument order";

  WriteText(dir_ / "pack" / "stray.txt", "not a bundle");
  // The good bundle is listed first; one bad input after it must still leave no manifest.
  ToolRun bad =
      Bundler({"manifest", (dir_ / "m").string(), puzzle.string(), (dir_ / "pack" / "stray.txt").string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("stray.txt"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(dir_ / "m"));
}

TEST_F(BundlerCliTest, RefusesBadRecipesAndUsage) {
  struct Case {
    const char* what;
    const char* recipe;
    const char* expected;
  };
  // The first path leads to a file that exists, so its refusal is about leaving the folder and not
  // about a missing file. The region outside asks for 99 pixels of a picture 16 wide.
  const Case cases[] = {
      {"leaves the folder", R"({"assets":[{"file":"../recipe.json"}]})", "leaves the content folder"},
      {"absolute file", R"({"assets":[{"file":"/etc/hostname"}]})", "not a path inside"},
      {"missing file", R"({"assets":[{"file":"nope.png"}]})", "cannot read"},
      {"unknown kind", R"({"assets":[{"file":"sw.json","kind":"music"}]})", "\"kind\""},
      {"sheet without sprites", R"({"assets":[{"file":"objects.png","kind":"sheet"}]})", "needs \"sprites\""},
      {"fractional rectangle",
       R"({"assets":[{"file":"objects.png","kind":"sheet","sprites":[{"name":"a","rect":[0,0,1.5,2]}]}]})",
       "whole pixels"},
      {"region outside",
       R"({"assets":[{"file":"objects.png","kind":"sheet","sprites":[{"name":"a","rect":[0,0,99,2]}]}]})",
       "outside"},
      {"not JSON", "{", "not a JSON object"},
  };
  for (const Case& c : cases) {
    WriteText(dir_ / "bad.json", c.recipe);
    ToolRun r =
        Bundler({"build", content_.string(), (dir_ / "bad.json").string(), (dir_ / "bad-out").string()});
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << ": " << r.err;
    // All rounds share this output path, so a file written by one refused recipe would fail the
    // later rounds too.
    EXPECT_FALSE(fs::exists(dir_ / "bad-out")) << c.what;
  }
  // Wrong usage in four forms: no command, too few arguments, an unknown command, and a manifest
  // without bundles.
  EXPECT_EQ(Bundler({}).code, 2);
  EXPECT_EQ(Bundler({"build", content_.string()}).code, 2);
  EXPECT_EQ(Bundler({"unpack", "x"}).code, 2);
  EXPECT_EQ(Bundler({"manifest", "only-out"}).code, 2);
}

}  // namespace
}  // namespace sw
