// Damaged, truncated, foreign and forged archives: every one is an error value
// that says what is wrong, never a crash, and never damaged content handed out
// as if it were fine.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Bundle.h"
#include "engine/assets/Texture.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace sw {
namespace {

using bundler::AssetSource;
using nlohmann::json;
using test::Bytes;
using test::MakeZip;

// Feeds archives with one deliberate fault to the bundle reader and checks at which stage, opening
// or loading, the fault comes back as an error. Well-formed archives from the bundle writer are
// cut, have a bit flipped or have bytes overwritten; archives the writer would not produce are
// zipped by hand around an index written as JSON. Faults in the zip structure or the index have to
// stop the opening, while a faulty picture may let the bundle open and fail only when that asset
// is loaded. The error text is matched by a fragment, so that a case cannot pass by failing for
// another reason. The fixture releases all bundles before and after each test, because open
// bundles are shared state.
class BundleDamageTest : public test::BundleFixture {};

// One asset of each kind: a text, an 8x4 sheet holding two 4x4 sprites, and a single 3x2 sprite.
// The tests that search the archive for a picture encode it again with the same arguments, so a
// change to a picture here has to be made there too.
std::vector<AssetSource> SmallAssets() {
  return {AssetSource::Text("coordinates.json", R"({"objects":[{"text":"red kite"}]})"),
          AssetSource::Sheet(
              "ObjectList1", test::CellPng(2, 1, 4, 4),
              {{"red_kite", {0, 0, 4, 4}, {0.5f, 0.5f}, {}}, {"cup", {4, 0, 4, 4}, {0.5f, 0.5f}, {}}}),
          AssetSource::Sprite("sw_image1", test::SolidPng(3, 2, 0xFF8000FFu))};
}

// Everything the bundle holds, loaded, as one comparable value; or the first error.
Result<std::string> LoadEverything(Bundle& bundle) {
  // The string is built in the order of AssetNames, so two results compare equal only if names,
  // order and content all agree.
  std::string all;
  for (const auto& name : bundle.AssetNames()) {
    auto kind = bundle.KindOf(name);
    if (!kind) return MakeError(kind.error());
    std::vector<std::shared_ptr<Sprite>> sprites;
    if (*kind == BundleAssetKind::Text) {
      auto t = bundle.LoadText(name);
      if (!t) return MakeError(t.error());
      all += name + "=" + *t + ";";
      continue;
    }
    // Single sprites and sheets are brought to the same list form, so the loop below describes
    // both alike.
    if (*kind == BundleAssetKind::Sprite) {
      auto s = bundle.LoadSprite(name);
      if (!s) return MakeError(s.error());
      sprites.push_back(*s);
    } else {
      auto s = bundle.LoadSheet(name);
      if (!s) return MakeError(s.error());
      sprites = *s;
    }
    for (const auto& s : sprites) {
      const auto& px = s->texture()->pixels();
      // The pixels are those of the whole texture, not just of the sprite's region. Each sprite of
      // a sheet therefore repeats the full picture, and damage outside its own rectangle shows up
      // as well.
      all += s->name() + "@" + std::to_string(s->region().x) + "," + std::to_string(s->region().width) + ":" +
             std::string(px.begin(), px.end()) + ";";
    }
  }
  return all;
}

TEST_F(BundleDamageTest, BrokenArchivesFailToOpenWithAReason) {
  const auto good = test::BuildOrFail("race5", SmallAssets());
  // Keeps the cuts below meaningful: half the archive and all but five bytes must both leave
  // something to read.
  ASSERT_GT(good.size(), 100u);
  auto cut = [&](size_t keep) {
    return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(keep));
  };
  std::vector<uint8_t> foreignHeader = good;
  foreignHeader[0] = 'Q';  // the first local header's signature no longer matches
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  // The last case expects only "zip archive", a fragment that both of the other zip messages
  // contain, so it does not fix which of them a bad first header gives.
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"plain text", Bytes("this is not an archive at all, only words"), "not a zip archive"},
      {"a PNG file", test::SolidPng(4, 4, 0xFFFFFFFFu), "not a zip archive"},
      {"only the first half", cut(good.size() / 2), "truncated or damaged zip archive"},
      {"end record cut short", cut(good.size() - 5), "truncated or damaged zip archive"},
      {"first header forged", foreignHeader, "zip archive"},
  };
  for (const Case& c : cases) {
    auto bundle = Bundle::OpenFromMemory(c.bytes);
    // Stops the test here on an unexpected success, since the next line reads the error, which
    // only a failed result has.
    ASSERT_FALSE(bundle.ok()) << c.what;
    EXPECT_NE(bundle.error().find(c.expected), std::string::npos) << c.what << ": " << bundle.error();
  }
  // A refused archive must not stay behind in the list of open bundles. The fixture emptied that
  // list beforehand, so anything in it would come from the cases above.
  EXPECT_TRUE(Bundle::OpenBundles().empty());
}

TEST_F(BundleDamageTest, EveryFlippedBitIsCaughtOrHarmless) {
  const auto good = test::BuildOrFail("race5", SmallAssets());
  // What the undamaged archive loads as; each damaged copy that still loads completely is compared
  // with it.
  std::string original;
  {
    auto bundle = Bundle::OpenFromMemory(good);
    ASSERT_TRUE(bundle.ok()) << bundle.error();
    auto all = LoadEverything(**bundle);
    ASSERT_TRUE(all.ok()) << all.error();
    original = *all;
  }
  int refused = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    auto damaged = good;
    // Flips one bit per byte, moving to the next bit with each byte: byte 0 has bit 0 flipped,
    // byte 9 has bit 1 (9 % 8), byte 16 bit 0 again. That touches every byte with one open per
    // byte instead of eight.
    damaged[i] ^= static_cast<uint8_t>(1u << (i % 8));
    auto bundle = Bundle::OpenFromMemory(damaged);
    if (!bundle.ok()) {
      EXPECT_FALSE(bundle.error().empty());
      ++refused;
      continue;
    }
    // Opening does not decode the pictures, so a flip inside one may come to light only now.
    auto all = LoadEverything(**bundle);
    (*bundle)->Release(false);
    if (!all.ok()) {
      EXPECT_FALSE(all.error().empty());
      ++refused;
      continue;
    }
    // Some bytes do not matter (timestamps, attributes); the content must then be untouched.
    EXPECT_EQ(*all, original) << "a flip at byte " << i << " of " << good.size() << " went unnoticed";
  }
  // Without this the loop would also pass if flips were hardly ever noticed and happened to change
  // nothing in the result.
  EXPECT_GT(refused, static_cast<int>(good.size() / 2)) << "most of the archive is content or structure";
}

// Stored pictures are handed out from the archive's own bytes, found from their local headers. A
// forged header earlier in the archive (here written into the other picture's stored bytes) that
// names the sprite's entry but puts its data past the archive's end must be passed over: the
// sprite still loads from its real header, and nothing is read beyond the archive (the sanitizer
// builds watch that, and the fuzz corpus keeps this archive).
TEST_F(BundleDamageTest, ForgedLocalHeaderWithDataPastTheEndIsPassedOver) {
  const auto good = test::BuildOrFail("race5", SmallAssets());
  const auto sheetPng = test::CellPng(2, 1, 4, 4);
  const auto spritePng = test::SolidPng(3, 2, 0xFF8000FFu);
  const auto sheetAt = std::search(good.begin(), good.end(), sheetPng.begin(), sheetPng.end()) - good.begin();
  const auto spriteAt =
      std::search(good.begin(), good.end(), spritePng.begin(), spritePng.end()) - good.begin();
  // std::search gives the end iterator when nothing matches, so an offset equal to the archive's
  // size means the picture was not found.
  ASSERT_LT(static_cast<size_t>(spriteAt), good.size()) << "pictures are stored as they are";
  // This also proves that the sheet was found, because a miss would give the archive's size, which
  // is not below spriteAt.
  ASSERT_LT(sheetAt, spriteAt) << "the sheet's bytes come before the sprite's entry";
  // The sprite's real local header: the last signature before its data.
  const uint8_t signature[] = {'P', 'K', 3, 4};
  const auto header =
      std::find_end(good.begin(), good.begin() + spriteAt, signature, signature + 4) - good.begin();
  // A zip local header has 30 fixed bytes, with the name's length at offset 26 and the extra
  // field's length at 28, both little-endian. The name follows at offset 30.
  const size_t nameLength = good[header + 26] | (size_t{good[header + 27]} << 8);
  const std::string entry(good.begin() + header + 30,
                          good.begin() + header + 30 + static_cast<long>(nameLength));

  // The zeros left in the fixed part include the compression method, where 0 means stored, so the
  // forged entry claims to be held uncompressed like the real one.
  std::vector<uint8_t> forged(30, 0);
  std::copy(signature, signature + 4, forged.begin());
  forged.insert(forged.end(), entry.begin(), entry.end());
  // The forged header may overwrite only the sheet's picture; the sprite's real header and data,
  // and the offsets in the central directory, have to stay as they are.
  ASSERT_LE(forged.size(), sheetPng.size()) << "the forged header fits in the sheet's bytes";
  // Data that starts inside the archive and runs half a picture past its end.
  const size_t data = good.size() - spritePng.size() / 2;
  // An entry's data begins after the fixed header, the name and the extra field, so the extra
  // length alone decides where it seems to start. With an archive of 1000 bytes, the sheet at 200,
  // a forged header of 50 and a sprite picture of 80, data is 960 and extra is 710, stored as 0xC6
  // 0x02. The picture would then end at 1040.
  const size_t extra = data - static_cast<size_t>(sheetAt) - forged.size();
  forged[26] = static_cast<uint8_t>(nameLength);
  forged[27] = static_cast<uint8_t>(nameLength >> 8);
  forged[28] = static_cast<uint8_t>(extra);
  forged[29] = static_cast<uint8_t>(extra >> 8);
  auto archive = good;
  std::copy(forged.begin(), forged.end(), archive.begin() + sheetAt);

  auto bundle = Bundle::OpenFromMemory(archive);
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  // Only the sprite is loaded, since the sheet's own picture has just been overwritten.
  auto sprite = (*bundle)->LoadSprite("sw_image1");
  ASSERT_TRUE(sprite.ok()) << sprite.error();
  const auto& pixels = (*sprite)->texture()->pixels();
  ASSERT_EQ(pixels.size(), 3u * 2u * 4u);
  // Index i runs row by row over the 3x2 picture: 4 is x 1, y 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(test::PixelAt(pixels, 3, i % 3, i / 3), 0xFF8000FFu) << "pixel " << i;
}

TEST_F(BundleDamageTest, DamagedPictureIsAnErrorWhenLoadedAndTheRestStillLoads) {
  const auto good = test::BuildOrFail("race5", SmallAssets());
  // The sprite's PNG is stored as it is: find its pixels' chunk in the archive and damage it.
  const auto png = test::SolidPng(3, 2, 0xFF8000FFu);
  auto at = std::search(good.begin(), good.end(), png.begin(), png.end());
  ASSERT_NE(at, good.end()) << "PNG pictures are stored uncompressed";
  auto damaged = good;
  // A PNG ends with a 12-byte IEND chunk, and the four bytes before it are the previous chunk's
  // CRC. Size minus 20 is therefore the first of the last four data bytes of that previous chunk,
  // whose CRC no longer matches after the flip.
  damaged[static_cast<size_t>(at - good.begin()) + png.size() - 20] ^= 0x10;

  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead on worker threads" : "decoded on load");
    auto bundle = Bundle::OpenFromMemory(damaged);
    ASSERT_TRUE(bundle.ok()) << "pictures are read when asked for: " << bundle.error();
    // The call hands back no result here, so a failure on a worker has to surface in LoadSprite
    // just as it does without decoding ahead.
    if (ahead) (*bundle)->DecodePicturesAhead();
    auto sprite = (*bundle)->LoadSprite("sw_image1");
    ASSERT_FALSE(sprite.ok());
    EXPECT_NE(sprite.error().find("sw_image1"), std::string::npos) << sprite.error();
    EXPECT_TRUE((*bundle)->LoadSheet("ObjectList1").ok());
    EXPECT_TRUE((*bundle)->LoadText("coordinates.json").ok());
    (*bundle)->Release(false);
  }
}

// --- hand-made archives with a forged or foreign index ------------------------

json SheetItem(std::string entry, size_t size, int w, int h, json sprites) {
  // The size is the length of the PNG file in bytes, while w and h are the pixel dimensions the
  // index claims; the tests set them apart from the real ones on purpose.
  return {{"name", "sheet"}, {"kind", "sheet"}, {"entry", std::move(entry)},    {"size", size},
          {"width", w},      {"height", h},     {"sprites", std::move(sprites)}};
}

json Index(json assets, std::string name = "forged") {
  return {{"format", "sprigwells-bundle"},
          {"version", 1},
          {"name", std::move(name)},
          {"assets", std::move(assets)}};
}

TEST_F(BundleDamageTest, ForgedIndexesAreRefused) {
  const auto png = test::CellPng(2, 2, 4, 4);  // 8x8
  const auto text = Bytes("hello");
  // json::array is spelt out because nlohmann's JSON library turns a bare brace list of
  // string-keyed pairs into an object, and the sprites must be a list.
  const json okSprites = json::array({{{"name", "a"}, {"rect", {0, 0, 4, 4}}}});
  auto textItem = [&](std::string entry) {
    // The size is the true one, so in the path cases the entry's name is the only thing wrong.
    return json{{"name", "t"}, {"kind", "text"}, {"entry", std::move(entry)}, {"size", text.size()}};
  };
  auto withIndex = [&](const json& index, const std::vector<test::ZipEntry>& extra) {
    std::vector<test::ZipEntry> all;
    all.reserve(extra.size() + 1);
    all.push_back({"index.json", Bytes(index.dump())});
    for (const auto& e : extra) all.push_back(e);
    return MakeZip(all);
  };
  const std::vector<test::ZipEntry> files = {{"a/t.dat", text}, {"a/p.png", png}};

  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    const char* expected;
  };
  // Each index departs from a valid one in the point its label names. The rectangle at x 6 with
  // width 4 ends at 10 in a picture 8 wide, and the borders 3 and 2 add up to 5 in a sprite 4
  // wide.
  const Case cases[] = {
      {"zip without index", MakeZip({{"readme.txt", text}}), "no index.json"},
      {"index not JSON", MakeZip({{"index.json", Bytes("{ nope")}}), "not valid JSON"},
      {"index a list", MakeZip({{"index.json", Bytes("[1,2]")}}), "not a JSON object"},
      {"foreign format", withIndex({{"format", "another-game"}, {"version", 1}}, {}),
       "not a Sprigwells bundle"},
      {"newer version",
       withIndex({{"format", "sprigwells-bundle"}, {"version", 2}, {"name", "x"}, {"assets", json::array()}},
                 {}),
       "newer"},
      {"no name", withIndex({{"format", "sprigwells-bundle"}, {"version", 1}, {"assets", json::array()}}, {}),
       "no bundle name"},
      {"no asset list", withIndex({{"format", "sprigwells-bundle"}, {"version", 1}, {"name", "x"}}, {}),
       "no list of assets"},
      {"missing entry", withIndex(Index({textItem("a/gone.dat")}), files), "which the archive lacks"},
      {"parent folder", withIndex(Index({textItem("../t.dat")}), files), "unsafe archive entry"},
      {"absolute path", withIndex(Index({textItem("/etc/passwd")}), files), "unsafe archive entry"},
      {"backslash", withIndex(Index({textItem("a\\t.dat")}), files), "unsafe archive entry"},
      {"drive letter", withIndex(Index({textItem("C:/t.dat")}), files), "unsafe archive entry"},
      {"empty component", withIndex(Index({textItem("a//t.dat")}), files), "unsafe archive entry"},
      {"dot component", withIndex(Index({textItem("./a/t.dat")}), files), "unsafe archive entry"},
      {"the index itself", withIndex(Index({textItem("index.json")}), files), "unsafe archive entry"},
      {"unknown kind",
       withIndex(Index({{{"name", "t"}, {"kind", "sound"}, {"entry", "a/t.dat"}, {"size", 5}}}), files),
       "unknown kind"},
      {"size differs",
       withIndex(Index({{{"name", "t"}, {"kind", "text"}, {"entry", "a/t.dat"}, {"size", 99}}}), files),
       "size"},
      {"listed twice", withIndex(Index({textItem("a/t.dat"), textItem("a/t.dat")}), files), "listed twice"},
      {"control character in a name",
       withIndex(Index({{{"name", "t\n"}, {"kind", "text"}, {"entry", "a/t.dat"}, {"size", 5}}}), files),
       "control character"},
      {"sheet without sprites",
       withIndex(Index({SheetItem("a/p.png", png.size(), 8, 8, json::array())}), files),
       "without a list of sprites"},
      {"sprite outside its picture",
       withIndex(Index({SheetItem("a/p.png", png.size(), 8, 8, {{{"name", "a"}, {"rect", {6, 0, 4, 4}}}})}),
                 files),
       "outside"},
      {"negative rectangle",
       withIndex(Index({SheetItem("a/p.png", png.size(), 8, 8, {{{"name", "a"}, {"rect", {-1, 0, 4, 4}}}})}),
                 files),
       "bad rectangle"},
      {"border wider than the sprite",
       withIndex(Index({SheetItem("a/p.png", png.size(), 8, 8,
                                  {{{"name", "a"}, {"rect", {0, 0, 4, 4}}, {"border", {3, 0, 2, 0}}}})}),
                 files),
       "border wider"},
      {"picture size missing",
       withIndex(Index({{{"name", "p"}, {"kind", "sprite"}, {"entry", "a/p.png"}, {"size", png.size()}}}),
                 files),
       "picture size"},
      {"absurd picture size",
       withIndex(Index({SheetItem("a/p.png", png.size(), 100000, 8, okSprites)}), files), "picture size"},
  };
  for (const Case& c : cases) {
    auto bundle = Bundle::OpenFromMemory(c.archive);
    ASSERT_FALSE(bundle.ok()) << c.what;
    EXPECT_NE(bundle.error().find(c.expected), std::string::npos) << c.what << ": " << bundle.error();
  }
  // The same archive with an honest index opens: the cases above fail for their own reason.
  auto honest = Bundle::OpenFromMemory(
      withIndex(Index({textItem("a/t.dat"), SheetItem("a/p.png", png.size(), 8, 8, okSprites)}), files));
  ASSERT_TRUE(honest.ok()) << honest.error();
  EXPECT_EQ(*(*honest)->LoadText("t"), "hello");
  EXPECT_EQ((*honest)->LoadSheet("sheet")->size(), 1u);
}

TEST_F(BundleDamageTest, PictureThatIsNotWhatTheIndexSaysFailsBeforeDecoding) {
  const auto png = test::CellPng(2, 2, 4, 4);  // 8x8
  const json sprites = json::array({{{"name", "a"}, {"rect", {0, 0, 4, 4}}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> picture;
    int width, height;
    const char* expected;
  };
  // The 4x4 sprite rectangle fits both the claimed 16x16 and the real 8x8, so the index passes its
  // own checks and only the picture can contradict it.
  const Case cases[] = {
      {"size differs from the index", png, 16, 16, "not the size its index gives"},
      {"not a PNG file", Bytes("GIF89a and then some more bytes"), 8, 8, "not a PNG picture"},
  };
  for (const Case& c : cases) {
    // The entry's size is given correctly, so opening succeeds and the fault is left for
    // LoadSheet. Both bundles open and neither is released inside the loop, so each takes its
    // label as its own name.
    auto archive = MakeZip(
        {{"index.json",
          Bytes(Index({SheetItem("p.png", c.picture.size(), c.width, c.height, sprites)}, c.what).dump())},
         {"p.png", c.picture}});
    auto bundle = Bundle::OpenFromMemory(archive);
    ASSERT_TRUE(bundle.ok()) << c.what << ": " << bundle.error();
    auto sheet = (*bundle)->LoadSheet("sheet");
    ASSERT_FALSE(sheet.ok()) << c.what;
    EXPECT_NE(sheet.error().find(c.expected), std::string::npos) << c.what << ": " << sheet.error();
  }
}

}  // namespace
}  // namespace sw
