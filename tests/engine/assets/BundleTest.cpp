// Opening bundles, looking assets up, loading each kind, the registry of open
// bundles and releasing with and without the assets taken from them.

#include "engine/assets/Bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Texture.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace sw {
namespace {

using bundler::AssetSource;
using bundler::SheetRegion;
using test::CellColour;
using test::PixelAt;

// Packs a small set of assets into archive bytes, opens them as a bundle and checks lookups,
// loads, decoding, the list of open names and both ways of releasing. Most tests take their bundle
// from OpenPuzzle, which builds PuzzleAssets, so the names, sizes, colours and indices they expect
// come from that one list and change with it. The list of open bundles is shared by the whole
// process; the fixture empties it around each test, which lets many tests reuse the default name.
// Sheet regions and pixel checks are measured in cells of kCell pixels.
constexpr int kCell = 8;

// A puzzle-like bundle: a definition, a picture, a sheet of three objects cut
// from a 3x2 grid of coloured cells, a sliced button sprite.
std::vector<AssetSource> PuzzleAssets() {
  // The order of the entries is part of what the tests check: AssetNames and LoadAllSprites must
  // follow it.
  std::vector<AssetSource> assets;
  assets.push_back(AssetSource::Text("sw.json", R"({"orientation":"portrait","objects":[]})"));
  // Two cells of 16x12 side by side make a picture 32 wide and 12 high.
  assets.push_back(AssetSource::Sprite("sw_image1", test::CellPng(2, 1, 16, 12)));
  // The grid is 24x16 pixels. The kite covers x 16 to 23 and y 0 to 15, so it spans two cells of
  // different colour, and a region with a wrong height or row order shows up. The three pivots
  // differ, so a pivot given to the wrong sprite shows up too.
  assets.push_back(AssetSource::Sheet("sw_res_object", test::CellPng(3, 2, kCell, kCell),
                                      {
                                          {"teddy_bear", {0, 0, kCell, kCell}, {0.5f, 0.5f}, {}},
                                          {"kite", {2 * kCell, 0, kCell, 2 * kCell}, {0.25f, 0.0f}, {}},
                                          {"ball", {kCell, kCell, kCell, kCell}, {1.0f, 1.0f}, {1, 2, 3, 4}},
                                      }));
  // Border values go left, bottom, right, top: 4 at the sides, 3 below and above.
  assets.push_back(
      AssetSource::Sprite("button", test::SolidPng(12, 10, 0x11223344u), {0.5f, 0.5f}, {4, 3, 4, 3}));
  return assets;
}

class BundleTest : public test::BundleFixture {
 protected:
  // Builds the archive under the given name and opens it. A failure is recorded without stopping
  // the test and null comes back, so callers assert on the pointer before using it. Opening fails
  // while another bundle of the same name is open, so a test that needs two at once passes
  // different names.
  std::shared_ptr<Bundle> OpenPuzzle(std::string_view name = "puzzle00042") {
    auto bundle = Bundle::OpenFromMemory(test::BuildOrFail(name, PuzzleAssets()));
    EXPECT_TRUE(bundle.ok()) << (bundle.ok() ? "" : bundle.error());
    return bundle.ok() ? *bundle : nullptr;
  }
};

TEST_F(BundleTest, ListsAssetsInOrderAndLooksThemUpByExactName) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "puzzle00042");
  EXPECT_TRUE(bundle->loaded());
  EXPECT_EQ(bundle->AssetNames(),
            (std::vector<std::string>{"sw.json", "sw_image1", "sw_res_object", "button"}));
  EXPECT_TRUE(bundle->Contains("sw_res_object"));
  // Case counts, and a mere prefix of a real name, like sw_image for sw_image1, does not match.
  EXPECT_FALSE(bundle->Contains("SW.JSON"));
  EXPECT_FALSE(bundle->Contains("sw_image"));
  EXPECT_FALSE(bundle->Contains("teddy_bear")) << "sprites of a sheet are reached through the sheet";
  EXPECT_EQ(*bundle->KindOf("sw_res_object"), BundleAssetKind::Sheet);
  EXPECT_FALSE(bundle->KindOf("missing").ok());
}

TEST_F(BundleTest, LoadsTextAsTextAndBytes) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto text = bundle->LoadText("sw.json");
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, R"({"orientation":"portrait","objects":[]})");
  auto asset = bundle->LoadTextAsset("sw.json");
  ASSERT_TRUE(asset.ok());
  EXPECT_EQ((*asset)->name(), "sw.json");
  EXPECT_EQ((*asset)->size(), text->size());
  EXPECT_FALSE((*asset)->released());
}

TEST_F(BundleTest, SingleSpriteIsTheWholePictureWithItsPivotAndBorder) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto picture = bundle->LoadSprite("sw_image1");
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ((*picture)->name(), "sw_image1");
  EXPECT_EQ((*picture)->region(), (RectInt{0, 0, 32, 12}));
  const auto& texture = *(*picture)->texture();
  ASSERT_EQ(texture.width(), 32);
  ASSERT_EQ(texture.height(), 12);
  EXPECT_EQ(PixelAt(texture.pixels(), 32, 0, 0), CellColour(0, 0));
  // The last pixel, x 31, lies in cell 31 / 16 = 1, whose colour is 0x5A1E7FFF: red 40 + 50 = 90,
  // green 30.
  EXPECT_EQ(PixelAt(texture.pixels(), 32, 31, 11), CellColour(1, 0));

  auto button = bundle->LoadSprite("button");
  ASSERT_TRUE(button.ok()) << button.error();
  EXPECT_EQ((*button)->border().left, 4);
  EXPECT_EQ((*button)->border().bottom, 3);
  EXPECT_EQ((*button)->border().right, 4);
  EXPECT_EQ((*button)->border().top, 3);
  EXPECT_EQ(PixelAt((*button)->texture()->pixels(), 12, 5, 5), 0x11223344u);
}

TEST_F(BundleTest, SheetSpritesCoverTheirRegionsOfOneSharedTexture) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto sheet = bundle->LoadSheet("sw_res_object");
  ASSERT_TRUE(sheet.ok()) << sheet.error();
  ASSERT_EQ(sheet->size(), 3u);

  // One row per sprite, in sheet order. The colours are those of the region's first and last
  // pixel, which ties the region to its place in the picture.
  struct Expected {
    const char* name;
    RectInt region;
    Vec2 pivot;
    uint32_t colourAtRegionOrigin;
    uint32_t colourAtRegionEnd;
  };
  const Expected expected[] = {
      {"teddy_bear", {0, 0, kCell, kCell}, {0.5f, 0.5f}, CellColour(0, 0), CellColour(0, 0)},
      {"kite", {2 * kCell, 0, kCell, 2 * kCell}, {0.25f, 0.0f}, CellColour(2, 0), CellColour(2, 1)},
      {"ball", {kCell, kCell, kCell, kCell}, {1.0f, 1.0f}, CellColour(1, 1), CellColour(1, 1)},
  };
  // The first sprite's texture is the reference. The loop compares pointers with it, so equal
  // pixels in a second texture would not pass.
  const auto& texture = (*sheet)[0]->texture();
  ASSERT_EQ(texture->width(), 3 * kCell);
  for (size_t i = 0; i < 3; ++i) {
    const auto& sprite = *(*sheet)[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(sprite.name(), e.name);
    EXPECT_EQ(sprite.region(), e.region);
    EXPECT_EQ(sprite.pivot(), e.pivot);
    EXPECT_EQ(sprite.texture(), texture) << "a sheet is decoded once, into one texture";
    const RectInt& r = sprite.region();
    EXPECT_EQ(PixelAt(texture->pixels(), texture->width(), r.x, r.y), e.colourAtRegionOrigin);
    // Width and height count pixels, so the last one is at origin plus size minus 1: for the kite
    // (16 + 8 - 1, 0 + 16 - 1) = (23, 15), in cell (2, 1).
    EXPECT_EQ(PixelAt(texture->pixels(), texture->width(), r.x + r.width - 1, r.y + r.height - 1),
              e.colourAtRegionEnd);
  }
  EXPECT_EQ((*sheet)[2]->border().left, 1);
  EXPECT_EQ((*sheet)[2]->border().top, 4);
}

TEST_F(BundleTest, LoadingAgainGivesTheSameObjects) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto first = bundle->LoadSheet("sw_res_object");
  auto second = bundle->LoadSheet("sw_res_object");
  ASSERT_TRUE(first.ok() && second.ok());
  // Both results are lists of shared pointers, so equality means the same sprite objects, not
  // merely the same content.
  EXPECT_EQ(*first, *second);
  auto sprite = bundle->LoadSprite("sw_image1");
  // The first result still holds its sprite here, so equal addresses cannot come from freed memory
  // being used again.
  EXPECT_EQ(sprite->get(), bundle->LoadSprite("sw_image1")->get());
  auto text = bundle->LoadTextAsset("sw.json");
  EXPECT_EQ(text->get(), bundle->LoadTextAsset("sw.json")->get());
}

TEST_F(BundleTest, LoadAllSpritesFollowsTheBundleOrder) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto all = bundle->LoadAllSprites();
  ASSERT_TRUE(all.ok()) << all.error();
  std::vector<std::string> names;
  for (const auto& s : *all) names.push_back(s->name());
  // The text is skipped, and the sheet's three sprites stand at the sheet's own place between the
  // two single sprites.
  EXPECT_EQ(names, (std::vector<std::string>{"sw_image1", "teddy_bear", "kite", "ball", "button"}));
  // The sprites are the very ones the single loads hand out.
  EXPECT_EQ((*all)[0], *bundle->LoadSprite("sw_image1"));
  // Index 2 is the kite: the single sprite and the teddy bear come before it, while within its
  // sheet it has index 1.
  EXPECT_EQ((*all)[2], (*bundle->LoadSheet("sw_res_object"))[1]);
}

TEST_F(BundleTest, AssetOfTheWrongKindOrMissingIsAClearError) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  // The error text is taken while the table is built, so every load has run before the loop looks
  // at the first message.
  struct Case {
    const char* what;
    std::string error;
    const char* expected;
  };
  // The loads return different result types, hence the generic parameter. A load that succeeds by
  // mistake gives a text no row expects, and the failure message then shows it.
  auto errorOf = [](const auto& result) { return result.ok() ? std::string("<loaded>") : result.error(); };
  const Case cases[] = {
      {"text as sprite", errorOf(bundle->LoadSprite("sw.json")), "asset 'sw.json' is a text, not a sprite"},
      {"sheet as sprite", errorOf(bundle->LoadSprite("sw_res_object")), "is a sheet, not a sprite"},
      {"sprite as sheet", errorOf(bundle->LoadSheet("sw_image1")), "is a sprite, not a sheet"},
      {"sprite as text", errorOf(bundle->LoadText("button")), "is a sprite, not a text"},
      {"sheet as text", errorOf(bundle->LoadTextAsset("sw_res_object")), "is a sheet, not a text"},
      {"missing text", errorOf(bundle->LoadText("coordinates.json")), "has no asset 'coordinates.json'"},
      {"missing sprite", errorOf(bundle->LoadSprite("sw_image2")), "has no asset 'sw_image2'"},
      {"sheet sprite by name", errorOf(bundle->LoadSprite("kite")), "has no asset 'kite'"},
      {"case differs", errorOf(bundle->LoadSheet("SW_RES_OBJECT")), "has no asset"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.what << ": " << c.error;
    EXPECT_NE(c.error.find("bundle 'puzzle00042'"), std::string::npos) << c.what << ": " << c.error;
  }
}

TEST_F(BundleTest, OpensFromAFileAndExplainsAMissingOne) {
  // The process id keeps test processes that run side by side from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("sw_bundle_test_" + std::to_string(getpid()));
  const auto bytes = test::BuildOrFail("thumbnails7", PuzzleAssets());
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened as a bundle.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto bundle = Bundle::OpenFile(path.string());
  // Removed before any load and before the assertion, so loads cannot go back to the path and a
  // failed open leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  EXPECT_EQ((*bundle)->name(), "thumbnails7");
  EXPECT_TRUE((*bundle)->LoadSheet("sw_res_object").ok()) << "the file may go once the bundle is open";

  auto missing = Bundle::OpenFile(path.string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find(path.string()), std::string::npos) << missing.error();
  // A directory and a device both exist but hold no archive; each must give an error result.
  for (const char* notAFile : {"/", "/dev/null"}) {
    auto opened = Bundle::OpenFile(notAFile);
    EXPECT_FALSE(opened.ok()) << notAFile;
  }
}

TEST_F(BundleTest, ABundleNameCanBeOpenOnlyOnceAtATime) {
  auto first = OpenPuzzle("puzzle00001");
  ASSERT_TRUE(first);
  // Opened directly, because OpenPuzzle would record the expected refusal as a test failure.
  auto again = Bundle::OpenFromMemory(test::BuildOrFail("puzzle00001", PuzzleAssets()));
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().find("already open"), std::string::npos) << again.error();
  EXPECT_TRUE(first->loaded()) << "the failed open leaves the first bundle alone";

  auto other = OpenPuzzle("puzzle00002");
  ASSERT_TRUE(other);
  EXPECT_EQ(Bundle::FindOpen("puzzle00001"), first);
  // Two, not three: the refused open has left no entry.
  EXPECT_EQ(Bundle::OpenBundles().size(), 2u);

  // The release itself frees the name, although first still refers to the bundle object.
  first->Release(false);
  EXPECT_EQ(Bundle::FindOpen("puzzle00001"), nullptr);
  EXPECT_TRUE(OpenPuzzle("puzzle00001")) << "a released name is free again";
}

TEST_F(BundleTest, DroppingTheLastReferenceClosesTheBundleAndKeepsItsAssets) {
  // Declared outside the block so that they outlive the bundle.
  std::shared_ptr<Sprite> kite;
  std::shared_ptr<TextAsset> definition;
  {
    auto bundle = OpenPuzzle();
    ASSERT_TRUE(bundle);
    kite = (*bundle->LoadSheet("sw_res_object"))[1];
    definition = *bundle->LoadTextAsset("sw.json");
    kite->texture()->DropPixels();  // decoded again after the bundle, from bytes of its own
  }
  // The block held the last reference, so this fails if the list of open bundles keeps a bundle
  // alive by itself.
  EXPECT_EQ(Bundle::FindOpen("puzzle00042"), nullptr);
  EXPECT_TRUE(Bundle::OpenBundles().empty());
  EXPECT_EQ(kite->texture()->width(), 3 * kCell);
  EXPECT_EQ(PixelAt(kite->texture()->pixels(), 3 * kCell, 2 * kCell, 0), CellColour(2, 0));
  EXPECT_FALSE(definition->released());
  EXPECT_TRUE(OpenPuzzle()) << "the name was freed";
}

TEST_F(BundleTest, PicturesDecodedAheadAreTheSameAsPicturesDecodedOnLoad) {
  // The same assets under two names, because both bundles must be open at once to compare their
  // pictures.
  auto plain = OpenPuzzle("puzzle00050");
  auto ahead = OpenPuzzle("puzzle00051");
  ASSERT_TRUE(plain && ahead);
  ahead->DecodePicturesAhead();
  ahead->DecodePicturesAhead();  // twice starts nothing more
  for (const char* name : {"sw_image1", "button"}) {
    auto a = ahead->LoadSprite(name), p = plain->LoadSprite(name);
    ASSERT_TRUE(a.ok() && p.ok()) << name;
    // Compares pixel bytes and not pointers, since each bundle has textures of its own.
    EXPECT_EQ((*a)->texture()->pixels(), (*p)->texture()->pixels()) << name;
    EXPECT_EQ((*a)->region(), (*p)->region()) << name;
  }
  auto sheet = ahead->LoadSheet("sw_res_object");
  ASSERT_TRUE(sheet.ok()) << sheet.error();
  EXPECT_EQ(PixelAt((*sheet)[1]->texture()->pixels(), 3 * kCell, 2 * kCell, 0), CellColour(2, 0));
  EXPECT_EQ(*ahead->LoadSheet("sw_res_object"), *sheet) << "loaded again: the same sprites";

  // Released while its decodes may still run: they finish, and nothing is handed out.
  auto released = OpenPuzzle("puzzle00052");
  ASSERT_TRUE(released);
  released->DecodePicturesAhead();
  released->Release(false);
  EXPECT_FALSE(released->LoadSprite("sw_image1").ok());
}

TEST_F(BundleTest, AllSpritesDecodeWhenFirstDrawnOrRead) {
  auto plain = OpenPuzzle("puzzle00053");
  auto lazy = OpenPuzzle("puzzle00054");
  ASSERT_TRUE(plain && lazy);
  auto all = lazy->LoadAllSprites();
  ASSERT_TRUE(all.ok()) << all.error();
  std::vector<const Texture*> textures;
  for (const auto& sprite : *all) {
    EXPECT_TRUE(sprite->texture()->pixelsPending()) << sprite->name();
    EXPECT_GT(sprite->texture()->width(), 0) << "the size is known before decoding";
    // The three sheet sprites add the same texture pointer, so the list has five entries for three
    // textures. The pointers are raw and rely on the sprites in all to keep the textures alive.
    textures.push_back(sprite->texture().get());
  }
  // What a frame needs decodes together; pictures decoded already are left alone.
  const auto decodes = Texture::redecodeCount();
  Texture::DecodeForDrawing(textures);
  // Measured as a difference, since the counter is shared by all textures and earlier tests may
  // have raised it. Five entries give three decodes, so a texture listed more than once is decoded
  // once.
  EXPECT_EQ(Texture::redecodeCount(), decodes + 3) << "three pictures: the sprite, the sheet, the button";
  Texture::DecodeForDrawing(textures);
  EXPECT_EQ(Texture::redecodeCount(), decodes + 3);
  EXPECT_EQ((*all)[0]->texture()->pixels(), (*plain->LoadSprite("sw_image1"))->texture()->pixels());
  EXPECT_EQ(PixelAt((*all)[2]->texture()->pixels(), 3 * kCell, 2 * kCell, 0), CellColour(2, 0)) << "the kite";
  EXPECT_EQ(PixelAt((*all)[4]->texture()->pixels(), 12, 5, 5), 0x11223344u) << "the button";
}

TEST_F(BundleTest, ReleaseWithoutAssetsKeepsThemUsable) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  auto objects = *bundle->LoadSheet("sw_res_object");
  auto text = *bundle->LoadTextAsset("sw.json");
  // Plain auto makes a copy, which stays as it is whatever happens to the texture afterwards.
  const auto pixelsBefore = objects[0]->texture()->pixels();
  const auto versionBefore = objects[0]->texture()->version();
  // With the pixels gone before the release, the comparison below holds only if they can be
  // decoded again without the bundle.
  objects[0]->texture()->DropPixels();

  bundle->Release(false);
  EXPECT_FALSE(bundle->loaded());
  EXPECT_FALSE(bundle->Contains("sw.json"));
  EXPECT_TRUE(bundle->AssetNames().empty());
  auto after = bundle->LoadSprite("sw_image1");
  ASSERT_FALSE(after.ok());
  EXPECT_NE(after.error().find("released"), std::string::npos) << after.error();

  EXPECT_EQ(objects[0]->texture()->pixels(), pixelsBefore);
  // Dropping and decoding again brings back the same picture, so the version stays; a release with
  // assets raises it.
  EXPECT_EQ(objects[0]->texture()->version(), versionBefore);
  EXPECT_FALSE(text->released());
  EXPECT_EQ(text->text(), R"({"orientation":"portrait","objects":[]})");
  bundle->Release(true);  // a second release does nothing, not even to the assets
  EXPECT_EQ(objects[0]->texture()->pixels(), pixelsBefore);
}

TEST_F(BundleTest, ReleaseWithAssetsInvalidatesWhatItHandedOut) {
  auto bundle = OpenPuzzle();
  ASSERT_TRUE(bundle);
  // Held across the release on purpose: the objects can still be called afterwards, and only their
  // content is gone.
  auto objects = *bundle->LoadSheet("sw_res_object");
  auto picture = *bundle->LoadSprite("sw_image1");
  auto text = *bundle->LoadTextAsset("sw.json");
  const auto version = picture->texture()->version();

  bundle->Release(true);
  for (const auto& texture : {objects[0]->texture(), picture->texture()}) {
    EXPECT_EQ(texture->width(), 0);
    EXPECT_EQ(texture->height(), 0);
    EXPECT_TRUE(texture->pixels().empty());
  }
  EXPECT_GT(picture->texture()->version(), version) << "backends must notice and drop their copies";
  EXPECT_TRUE(text->released());
  EXPECT_TRUE(text->text().empty());
}

TEST_F(BundleTest, ReleaseAllClosesEveryOpenBundle) {
  auto a = OpenPuzzle("puzzle00010");
  auto b = OpenPuzzle("daily3");
  ASSERT_TRUE(a && b);
  auto kept = *a->LoadSprite("sw_image1");
  auto dropped = *b->LoadSprite("sw_image1");

  // Keeping the assets, as the win screen does.
  Bundle::ReleaseAll(false);
  EXPECT_FALSE(a->loaded());
  EXPECT_FALSE(b->loaded());
  EXPECT_TRUE(Bundle::OpenBundles().empty());
  EXPECT_EQ(kept->texture()->width(), 32);

  // And with the assets, as the tester room's clean-up does.
  auto c = OpenPuzzle("monthly12");
  ASSERT_TRUE(c);
  auto lost = *c->LoadSprite("sw_image1");
  // Of the three bundles only c is still open, so only its assets may be emptied.
  Bundle::ReleaseAll(true);
  EXPECT_FALSE(c->loaded());
  EXPECT_EQ(lost->texture()->width(), 0);
  EXPECT_EQ(kept->texture()->width(), 32) << "assets of bundles released earlier are not touched";
  // This sprite came from the second bundle, which was closed with its assets kept, so it has its
  // width as well.
  EXPECT_EQ(dropped->texture()->width(), 32);
}

}  // namespace
}  // namespace sw
