// The bundle writer: deterministic archives, pictures stored as they are, and
// refusal of assets the reader would refuse.

#include "tools/bundler/BundleWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "engine/assets/Bundle.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace sw {
namespace {

using bundler::AssetSource;
using bundler::BuildBundle;

// Builds archives from small asset lists and checks them in three ways: against each other byte by
// byte, entry by entry with libzip, and by opening them as bundles. SomeAssets gives one asset of
// each kind and makes its pictures anew on each call, so equal archives also mean that the PNG
// encoding repeats exactly. Refusals go through BuildBundle directly, because BuildOrFail would
// turn the expected error into a test failure.
class BundleWriterTest : public test::BundleFixture {};

std::vector<AssetSource> SomeAssets() {
  return {AssetSource::Text("sw.json", R"({"a":1})"),
          AssetSource::Sprite("sw_image1", test::CellPng(3, 2, 5, 5)),
          AssetSource::Sheet(
              "sw_res_object", test::CellPng(2, 2, 6, 6),
              {{"ball", {0, 0, 6, 6}, {0.3f, 0.7f}, {1, 1, 1, 1}}, {"cup", {6, 6, 6, 6}, {}, {}}})};
}

// Sets the process's TZ variable for one scope and then puts the previous state back. The old
// value is copied before setenv, which may invalidate the string getenv points to. An empty
// optional means TZ was not set, so the destructor removes it again. Each change needs tzset for
// the C library's local time functions to pick it up.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Zip entries carry a wall clock time without a zone, so a writer that turned a fixed instant into
// local time would give different bytes in Tokyo and in UTC.
TEST_F(BundleWriterTest, SameInputGivesTheSameBytesInAnyTimeZone) {
  std::vector<uint8_t> utc, tokyo, later;
  {
    ScopedTimeZone tz("UTC");
    utc = test::BuildOrFail("puzzle00042", SomeAssets());
  }
  {
    ScopedTimeZone tz("Asia/Tokyo");
    tokyo = test::BuildOrFail("puzzle00042", SomeAssets());
  }
  // Built after both scopes have ended, so in the zone the test process started with.
  later = test::BuildOrFail("puzzle00042", SomeAssets());
  // BuildOrFail returns an empty list on failure, and empty lists would compare equal.
  ASSERT_FALSE(utc.empty());
  EXPECT_EQ(utc, tokyo);
  EXPECT_EQ(utc, later);
  // And it is sensitive to what matters: the name, the content, the order.
  EXPECT_NE(utc, test::BuildOrFail("puzzle00043", SomeAssets()));
  auto reordered = SomeAssets();
  std::swap(reordered[0], reordered[1]);
  EXPECT_NE(utc, test::BuildOrFail("puzzle00042", reordered));
}

TEST_F(BundleWriterTest, EntriesHaveFixedNamesTimesAndCompression) {
  const auto bytes = test::BuildOrFail("puzzle00042", SomeAssets());
  zip_error_t error;
  zip_error_init(&error);
  // The source borrows the bytes, as the 0 tells libzip not to free them, so they have to outlive
  // the archive handle.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(za, nullptr);
  ASSERT_EQ(zip_get_num_entries(za, 0), 4);
  // The index comes first, then one entry per asset, numbered by position; the asset's own name
  // does not appear.
  const char* names[] = {"index.json", "assets/0000.dat", "assets/0001.png", "assets/0002.png"};
  const bool stored[] = {false, false, true, true};
  time_t firstTime = 0;
  for (zip_uint64_t i = 0; i < 4; ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
    EXPECT_STREQ(st.name, names[i]);
    if (stored[i]) {
      EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name << ": PNG is compressed already";
    } else {
      EXPECT_NE(st.comp_method, ZIP_CM_STORE) << st.name;
    }
    if (i == 0) firstTime = st.mtime;
    EXPECT_EQ(st.mtime, firstTime) << "every entry carries the same fixed time";
  }
  zip_close(za);
  zip_error_fini(&error);
}

TEST_F(BundleWriterTest, WhatItWritesReadsBack) {
  auto bundle = Bundle::OpenFromMemory(test::BuildOrFail("puzzle00042", SomeAssets()));
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  auto sheet = (*bundle)->LoadSheet("sw_res_object");
  ASSERT_TRUE(sheet.ok()) << sheet.error();
  EXPECT_EQ((*sheet)[0]->pivot(), (Vec2{0.3f, 0.7f}));
  EXPECT_EQ((*sheet)[0]->border().right, 1);
  EXPECT_EQ((*sheet)[1]->region(), (RectInt{6, 6, 6, 6}));
  const auto info = (*bundle)->Describe();
  ASSERT_EQ(info.size(), 3u);
  // Three cells of 5 pixels across and two down: 15x10.
  EXPECT_EQ(info[1].width, 15);
  EXPECT_EQ(info[1].height, 10);
  EXPECT_EQ(info[2].sprites, (std::vector<std::string>{"ball", "cup"}));
}

TEST_F(BundleWriterTest, RefusesWhatTheReaderWouldRefuse) {
  const auto png = test::CellPng(2, 2, 4, 4);  // 8x8
  // Ordered comparisons with NaN are false, so a check that looks only for values too small or too
  // large would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string bundleName;
    std::vector<AssetSource> assets;
    const char* expected;
  };
  // Each row aims at one rule. In the 8x8 picture a region starting at 4 with width 5 ends at 9,
  // and borders of 5 left and 4 right add up to 9. The bad byte sequences are a lead byte without
  // its continuation, a two-byte form of a one-byte character, and an encoded surrogate.
  const std::vector<Case> cases = {
      {"empty bundle name", "", {}, "bundle name"},
      {"empty asset name", "b", {AssetSource::Text("", "x")}, "empty"},
      {"duplicate asset", "b", {AssetSource::Text("a", "x"), AssetSource::Text("a", "y")}, "listed twice"},
      {"control character", "b", {AssetSource::Text("a\tb", "x")}, "control character"},
      {"invalid UTF-8", "b", {AssetSource::Text("caf\xC3", "x")}, "UTF-8"},
      {"overlong UTF-8", "b", {AssetSource::Text("\xC0\xAF", "x")}, "UTF-8"},
      {"surrogate", "b", {AssetSource::Text("\xED\xA0\x80", "x")}, "UTF-8"},
      {"C1 control", "b", {AssetSource::Text("a\xC2\x85", "x")}, "control character"},
      {"name too long", "b", {AssetSource::Text(std::string(256, 'n'), "x")}, "longer than 255"},
      {"sprite not a PNG", "b", {AssetSource::Sprite("s", test::Bytes("not a png"))}, "not a PNG"},
      {"sheet without regions", "b", {AssetSource::Sheet("s", png, {})}, "without sprites"},
      {"region outside", "b", {AssetSource::Sheet("s", png, {{"r", {4, 4, 5, 4}, {}, {}}})}, "outside"},
      {"empty region", "b", {AssetSource::Sheet("s", png, {{"r", {0, 0, 0, 4}, {}, {}}})}, "empty rectangle"},
      {"duplicate region",
       "b",
       {AssetSource::Sheet("s", png, {{"r", {0, 0, 4, 4}, {}, {}}, {"r", {4, 4, 4, 4}, {}, {}}})},
       "twice"},
      {"border too wide", "b", {AssetSource::Sprite("s", png, {0.5f, 0.5f}, {5, 0, 4, 0})}, "border wider"},
      {"negative border", "b", {AssetSource::Sprite("s", png, {0.5f, 0.5f}, {-1, 0, 0, 0})}, "negative"},
      {"pivot not a number", "b", {AssetSource::Sprite("s", png, {nan, 0.5f})}, "pivot"},
  };
  for (const Case& c : cases) {
    auto bytes = BuildBundle(c.bundleName, c.assets);
    // Asserted, because the next line reads the error.
    ASSERT_FALSE(bytes.ok()) << c.what;
    EXPECT_NE(bytes.error().find(c.expected), std::string::npos) << c.what << ": " << bytes.error();
  }
}

TEST_F(BundleWriterTest, NamesMayBeAnyPrintableUnicode) {
  const std::string bear = "teddy_b\xC3\xA4r_\xF0\x9F\xA7\xB8";  // "teddy_bär_🧸"
  // The name of 255 characters is the longest accepted; the test above has 256 refused.
  auto bundle = Bundle::OpenFromMemory(test::BuildOrFail(
      "caf\xC3\xA9",
      {AssetSource::Text("red kite's tail", "x"), AssetSource::Text(std::string(255, 'n'), "y"),
       AssetSource::Sheet("objects", test::CellPng(1, 1, 4, 4), {{bear, {0, 0, 4, 4}, {}, {}}})}));
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  EXPECT_EQ((*bundle)->name(), "caf\xC3\xA9");
  EXPECT_TRUE((*bundle)->Contains("red kite's tail"));
  EXPECT_EQ((*bundle)->LoadSheet("objects").value()[0]->name(), bear);
}

}  // namespace
}  // namespace sw
