// Content hashes and the starter pack's manifest bundle.

#include "engine/assets/BundleManifest.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include "engine/assets/Bundle.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace sw {
namespace {

using bundler::ManifestItem;

// Checks the 128-bit content hash first, against xxHash itself and against a fixed value, then the
// manifest that maps bundle names to such hashes. BuildManifest packs the items into an ordinary
// bundle. Three ways lead back: OpenFromMemory from the bundle's bytes, FromBundle from one
// already open, and Parse from the bare JSON, which lets the error cases do without an archive.
class BundleManifestTest : public test::BundleFixture {};

TEST(Hash128Test, IsXxh3Of128BitsWrittenHighHalfFirst) {
  struct Case {
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> large(100000);
  // A repeatable pattern that wraps at 256: the first bytes are 7, 38, 69, and byte 9 is 286 - 256
  // = 30.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 31 + 7);
  // XXH3 takes different paths for different lengths, so the inputs are 0, 1, 11 and 100000 bytes
  // long.
  const std::vector<std::vector<uint8_t>> inputs = {{}, test::Bytes("a"), test::Bytes("puzzle00042"), large};
  for (const auto& bytes : inputs) {
    const XXH128_hash_t reference = XXH3_128bits(bytes.data(), bytes.size());
    const Hash128 h = Hash128::Of(bytes);
    EXPECT_EQ(h.high, reference.high64);
    EXPECT_EQ(h.low, reference.low64);
    // The canonical (big-endian, high half first) bytes of xxHash, in lowercase hex.
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, reference);
    std::string expected;
    for (unsigned char b : canonical.digest) {
      // The high four bits come first, so the byte 0x9a is written as "9a".
      static constexpr char kDigits[] = "0123456789abcdef";
      expected += kDigits[b >> 4];
      expected += kDigits[b & 0xF];
    }
    EXPECT_EQ(h.ToHex(), expected);
    EXPECT_EQ(Hash128::FromHex(expected), h);
  }
  // One fixed value, so that a change of algorithm or digit order cannot pass unnoticed.
  EXPECT_EQ(Hash128::Of({}).ToHex(), "99aa06d3014798d86001c324468d497f");
}

// The first sixteen digits become `high` and the last sixteen `low`. Capitals are accepted when
// reading, although ToHex writes lowercase.
TEST(Hash128Test, FromHexAcceptsOnlyThirtyTwoHexDigits) {
  const Hash128 h{0x0123456789abcdefull, 0xfedcba9876543210ull};
  EXPECT_EQ(Hash128::FromHex("0123456789ABCDEFfedcba9876543210"), h);
  // Too short twice, one digit too many (33), then two texts of the right length with one wrong
  // character: a "g" in the middle and a space at the front. The last two show that length alone
  // is not enough.
  for (const char* bad : {"", "0123456789abcdef", "0123456789abcdeffedcba98765432100",
                          "0123456789abcdefgedcba9876543210", " 123456789abcdeffedcba9876543210"}) {
    EXPECT_FALSE(Hash128::FromHex(bad).has_value()) << "'" << bad << "'";
  }
}

TEST_F(BundleManifestTest, RoundTripsThroughAManifestBundle) {
  const auto puzzle = test::BuildOrFail("puzzle00042", {bundler::AssetSource::Text("sw.json", "{}")});
  const auto thumbs = test::BuildOrFail("thumbnails3", {bundler::AssetSource::Text("x", "y")});
  // Given against alphabetical order on purpose: BundleNames below must come back sorted.
  const std::vector<ManifestItem> items = {{"thumbnails3", Hash128::Of(thumbs)},
                                           {"puzzle00042", Hash128::Of(puzzle)}};
  auto bytes = bundler::BuildManifest("Android", items);
  ASSERT_TRUE(bytes.ok()) << bytes.error();

  auto manifest = BundleManifest::OpenFromMemory(*bytes);
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_EQ(manifest->size(), 2u);
  EXPECT_EQ(manifest->BundleNames(), (std::vector<std::string>{"puzzle00042", "thumbnails3"}));
  EXPECT_EQ(*manifest->GetHash("puzzle00042"), Hash128::Of(puzzle));
  EXPECT_EQ(*manifest->GetHash("thumbnails3"), Hash128::Of(thumbs));
  EXPECT_NE(*manifest->GetHash("puzzle00042"), *manifest->GetHash("thumbnails3"));
  // A name the manifest lacks is an error that repeats the name, not an empty hash that could be
  // compared by mistake.
  auto missing = manifest->GetHash("puzzle00043");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("puzzle00043"), std::string::npos);
  // Names are matched with regard to case.
  EXPECT_FALSE(manifest->Contains("Puzzle00042"));
  EXPECT_TRUE(Bundle::OpenBundles().empty()) << "reading a manifest leaves no bundle open";

  // The manifest is an ordinary bundle with one text asset.
  auto bundle = Bundle::OpenFromMemory(*bytes);
  ASSERT_TRUE(bundle.ok());
  EXPECT_EQ((*bundle)->name(), "Android");
  EXPECT_EQ((*bundle)->AssetNames(), std::vector<std::string>{"manifest.json"});
  // Reads the manifest from a bundle the caller already holds open, without going through the
  // bytes again.
  auto fromOpen = BundleManifest::FromBundle(**bundle);
  ASSERT_TRUE(fromOpen.ok());
  EXPECT_EQ(*fromOpen->GetHash("thumbnails3"), Hash128::Of(thumbs));
}

TEST_F(BundleManifestTest, ManifestDoesNotDependOnTheOrderOfItsItems) {
  const std::vector<ManifestItem> forward = {{"a", Hash128{1, 2}}, {"b", Hash128{3, 4}}};
  const std::vector<ManifestItem> backward = {{"b", Hash128{3, 4}}, {"a", Hash128{1, 2}}};
  // Compares the finished archives byte for byte, so anything that varied between two builds, such
  // as an item order or a time stamp, would fail here.
  EXPECT_EQ(*bundler::BuildManifest("iOS", forward), *bundler::BuildManifest("iOS", backward));
  // A repeated name is refused even when both hashes agree.
  const std::vector<ManifestItem> twice = {{"a", Hash128{1, 2}}, {"a", Hash128{1, 2}}};
  EXPECT_FALSE(bundler::BuildManifest("iOS", twice).ok());
}

TEST_F(BundleManifestTest, BadManifestsAreErrors) {
  struct Case {
    const char* what;
    const char* json;
    const char* expected;
  };
  // Each text is right up to the rule it breaks: the "newer" one has the proper format and a
  // table, and the hash cases fail only on the value for "a".
  const Case cases[] = {
      {"not JSON", "{", "not a JSON object"},
      {"foreign", R"({"format":"other","version":1,"bundles":{}})", "not a Sprigwells manifest"},
      {"newer", R"({"format":"sprigwells-manifest","version":9,"bundles":{}})", "newer"},
      {"no table", R"({"format":"sprigwells-manifest","version":1})", "no table"},
      {"short hash", R"({"format":"sprigwells-manifest","version":1,"bundles":{"a":"abc"}})",
       "32 hex digits"},
      {"hash a number", R"({"format":"sprigwells-manifest","version":1,"bundles":{"a":12}})", "not text"},
  };
  for (const Case& c : cases) {
    auto manifest = BundleManifest::Parse(c.json);
    ASSERT_FALSE(manifest.ok()) << c.what;
    EXPECT_NE(manifest.error().find(c.expected), std::string::npos) << c.what << ": " << manifest.error();
  }
  // A bundle without the manifest asset is not a manifest.
  auto notManifest =
      BundleManifest::OpenFromMemory(test::BuildOrFail("iOS", {bundler::AssetSource::Text("sw.json", "{}")}));
  // The archive itself is a good bundle and carries a platform name like a real manifest; only the
  // asset is absent, and the error has to name it.
  ASSERT_FALSE(notManifest.ok());
  EXPECT_NE(notManifest.error().find("manifest.json"), std::string::npos) << notManifest.error();
}

}  // namespace
}  // namespace sw
