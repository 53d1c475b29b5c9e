// The package folder and the server tree as a whole: the catalogue and where
// its puzzles live, the thumbnail bundles, the starter pack's manifests, the
// text tables, the word list, the sounds, the fonts and the UI art.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>

#include <png.h>
#include <zip.h>

#include "engine/assets/BundleManifest.h"
#include "engine/assets/EdgeBleed.h"
#include "engine/assets/StripedPng.h"
#include "engine/assets/Texture.h"
#include "tests/tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Texts.h"
#include "tools/contentgen/UiArt.h"

namespace sw::contentgen::testing {
namespace {

namespace fs = std::filesystem;

// Reads the generated package and server folders from disk and checks them against each other and
// against the lists the generator exports. Catalogue tests share one parsed data.json, loaded
// before the first of them runs and reached through Categories(); the other tests open what they
// need themselves. From a catalogue entry, the app_uid leads to the starter bundle and the
// thumbnail, while the url leads to the server copy under each platform's folder. Bundles are
// mostly opened through the engine's own classes, but PictureEntries reads the zip archive
// directly, because the strip checks need the PNG bytes as stored. Loops over files or names are
// often paired with a count or a non-empty check, so that an empty folder cannot pass.
class Catalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { doc_ = new nlohmann::json(ReadJson(PackageDir() / "data.json")); }
  static void TearDownTestSuite() { delete doc_; }
  static const nlohmann::json& Categories() { return (*doc_)["categories"]; }
  static nlohmann::json* doc_;
};
nlohmann::json* Catalogue::doc_ = nullptr;

TEST_F(Catalogue, CategoriesFollowTheFormat) {
  // This comes before Categories(), because indexing JSON by a string key throws when the document
  // is an array or a number. A missing "categories" key gives null, which the next assertion turns
  // down.
  ASSERT_TRUE(doc_->is_object());
  ASSERT_TRUE(Categories().is_array());
  // Twelve is the sum of the minimums checked after the loop: one Featured, one Racer and ten
  // Normal categories.
  EXPECT_GE(Categories().size(), 12u);
  std::map<std::string, int> kinds;
  std::set<std::string> uids, names;
  for (const auto& c : Categories()) {
    ASSERT_TRUE(c["name"].is_string());
    const std::string name = c["name"];
    SCOPED_TRACE(name);
    ASSERT_TRUE(c["type"].is_string());
    const std::string type = c["type"];
    EXPECT_TRUE(type == "Normal" || type == "Featured" || type == "Racer") << type;
    ++kinds[type];
    ASSERT_TRUE(c["uid"].is_number_integer() || c["uid"].is_string());
    // A uid may be a number or a string, so dump() turns both into text that one set can hold.
    // insert() reports false in its second member when the value was already there.
    EXPECT_TRUE(uids.insert(c["uid"].dump()).second) << "duplicate uid";
    EXPECT_TRUE(names.insert(name).second);
    ASSERT_TRUE(c["puzzles"].is_array());
    const size_t count = c["puzzles"].size();
    // A Featured category has a lower limit only, while the other types must hold four to eight
    // puzzles.
    if (type == "Featured") {
      EXPECT_GE(count, 12u);
    } else {
      EXPECT_GE(count, 4u);
      EXPECT_LE(count, 8u);
    }
    for (const auto& p : c["puzzles"]) {
      ASSERT_TRUE(p["app_uid"].is_string());
      // regex_match must cover the whole string, so "00001" passes while "1" and "000001" fail.
      // The id stays a string because its leading zeros are part of bundle and sprite names.
      EXPECT_TRUE(std::regex_match(p["app_uid"].get<std::string>(), std::regex("[0-9]{5}"))) << p["app_uid"];
      ASSERT_TRUE(p["url"].is_string());
      if (name == "Seasonal") {
        ASSERT_TRUE(p.contains("season"));
      } else {
        EXPECT_FALSE(p.contains("season")) << "only the seasonal category carries seasons";
      }
    }
  }
  // A type that did not occur is created here with a count of 0, so its absence fails the
  // comparison instead of going unnoticed.
  EXPECT_EQ(kinds["Featured"], 1);
  EXPECT_EQ(kinds["Racer"], 1);
  EXPECT_GE(kinds["Normal"], 10);
}

TEST_F(Catalogue, SeasonalCategoryHasEverySeason) {
  int seasonal = 0;
  for (const auto& c : Categories()) {
    if (c["name"] != "Seasonal") continue;
    ++seasonal;
    std::set<std::string> seasons;
    // A puzzle without a season adds an empty string, which makes a fifth member and breaks the
    // equality below. Several puzzles may share a season, since the set keeps one of each.
    for (const auto& p : c["puzzles"]) seasons.insert(p.value("season", ""));
    EXPECT_EQ(seasons, (std::set<std::string>{"Summer", "Fall", "Winter", "Spring"}));
  }
  // Without this count the test would pass when no category is called "Seasonal", because the loop
  // would skip them all.
  EXPECT_EQ(seasonal, 1);
}

TEST_F(Catalogue, EveryPuzzleHasItsServerCopyAndTheFirstSevenCategoriesShipInTheStarterPack) {
  int serverOnly = 0;
  for (size_t i = 0; i < Categories().size(); ++i) {
    const auto& c = Categories()[i];
    SCOPED_TRACE(c["name"].get<std::string>());
    for (const auto& p : c["puzzles"]) {
      const std::string id = p["app_uid"], url = p["url"];
      // This path exists only for puzzles that ship with the app, so the checks below use its
      // presence to tell offline content from server content.
      const fs::path starter = PackageDir() / "StarterPack" / "Puzzles" / ("puzzle" + id);
      for (const auto& platform : Platforms()) {
        const fs::path server = ServerDir() / platform / url;
        ASSERT_TRUE(fs::exists(server)) << server;
        // Each platform's server file is compared with the same starter file, so for a shipped
        // puzzle the platforms' copies also equal one another byte for byte.
        if (fs::exists(starter)) {
          EXPECT_EQ(ReadBytes(server), ReadBytes(starter)) << id;
        }
      }
      // The position in the catalogue decides, so indices 0 to 6 must be in the starter pack.
      // Moving a category across that border changes which puzzles have to ship. Later categories
      // may ship too, and only those that don't are counted.
      if (i < 7) {
        EXPECT_TRUE(fs::exists(starter)) << "category " << i << " must be playable offline: " << id;
      } else if (!fs::exists(starter)) {
        ++serverOnly;
      }
      auto bundle = OpenBundle(ServerDir() / "ios" / url);
      ASSERT_TRUE(bundle);
      EXPECT_EQ(bundle->name(), "puzzle" + id) << "the bundle's name is its file name";
      const bool race = bundle->Contains("coordinates.json");
      // The comparison works both ways: a Racer bundle must have coordinates.json, and a bundle of
      // another type must not.
      EXPECT_EQ(race, c["type"] == "Racer") << id;
    }
  }
  EXPECT_GT(serverOnly, 10) << "part of the content must come only from the server";
}

TEST_F(Catalogue, EveryEntryHasAThumbnailInItsCategoryBundle) {
  for (const auto& c : Categories()) {
    // dump() would keep the quotes of a string uid, so strings are taken out with get(). The
    // number 7 and the string "7" both lead to "thumbnails7".
    const std::string uid = c["uid"].is_string() ? c["uid"].get<std::string>() : c["uid"].dump();
    auto bundle = OpenBundle(PackageDir() / "StarterPack" / "Puzzles" / ("thumbnails" + uid));
    ASSERT_TRUE(bundle);
    auto sprites = bundle->LoadAllSprites();
    ASSERT_TRUE(sprites.ok()) << sprites.error();
    for (const auto& p : c["puzzles"]) {
      const std::string id = p["app_uid"];
      // The page takes the first sprite whose name contains the id: it must be this puzzle's own.
      auto first = std::find_if(sprites->begin(), sprites->end(),
                                [&](const auto& s) { return s->name().find(id) != std::string::npos; });
      ASSERT_NE(first, sprites->end()) << "no thumbnail for " << id;
      // Finding a sprite is not enough. If an earlier sprite had the same id inside a longer name,
      // the search would stop there and this check would fail, even with the right thumbnail
      // further on.
      EXPECT_EQ((*first)->name(), "thumb_" + id);
      EXPECT_GT((*first)->region().width, 100);
      EXPECT_GT((*first)->region().height, 100);
      // A race's thumbnail must be more than twice as wide as it is high: at a height of 105, a
      // width of 210 fails and 211 passes.
      if (c["type"] == "Racer") {
        EXPECT_GT((*first)->region().width, 2 * (*first)->region().height);
      }
    }
  }
}

TEST(StarterPack, ManifestsListEveryBundleWithItsHash) {
  const fs::path puzzles = PackageDir() / "StarterPack" / "Puzzles";
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(puzzles)) files.push_back(f.path().filename().string());
  // Directory iteration has no fixed order, and the comparison with BundleNames() below is
  // ordered. The manifest must therefore list its names in this same sorted order, with none
  // missing and none extra.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const char* platform : {"iOS", "Android"}) {
    SCOPED_TRACE(platform);
    auto manifest = BundleManifest::OpenFile((PackageDir() / "StarterPack" / platform).string());
    ASSERT_TRUE(manifest.ok()) << manifest.error();
    EXPECT_EQ(manifest->BundleNames(), files);
    // Both platform manifests are held against the same folder, so each must give the hash of the
    // same file bytes.
    for (const auto& name : files) {
      auto hash = manifest->GetHash(name);
      ASSERT_TRUE(hash.ok()) << name;
      EXPECT_EQ(*hash, Hash128::Of(ReadBytes(puzzles / name))) << name;
    }
  }
}

// The archive entries of a bundle's pictures named `wanted` (by the asset's name).
std::vector<std::pair<std::string, std::vector<uint8_t>>> PictureEntries(const fs::path& bundle,
                                                                         bool (*wanted)(const std::string&)) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  int err = 0;
  zip_t* zip = zip_open(bundle.c_str(), ZIP_RDONLY, &err);
  // An archive that does not open gives an empty list, which the calling test reports as a bundle
  // without pictures.
  if (!zip) return out;
  // Every failure in here ends in an empty vector, whether the entry is missing, cannot be opened
  // or is read short. The caller sees it later as JSON that does not parse or a PNG without a
  // strip layout.
  auto read = [&](const std::string& entry) {
    std::vector<uint8_t> bytes;
    zip_stat_t st;
    if (zip_stat(zip, entry.c_str(), 0, &st) != 0) return bytes;
    bytes.resize(st.size);
    zip_file_t* f = zip_fopen(zip, entry.c_str(), 0);
    // zip_fread returns the number of bytes read, or -1 on error, so comparing it with the full
    // size catches both an error and a short read.
    if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) bytes.clear();
    if (f) zip_fclose(f);
    return bytes;
  };
  const auto index = read("index.json");
  // With exceptions turned off, bad or empty input gives a discarded value. That is not an object,
  // so the loop below is skipped and the archive is still closed.
  const auto doc = nlohmann::json::parse(index.begin(), index.end(), nullptr, false);
  if (doc.is_object() && doc["assets"].is_array()) {
    for (const auto& a : doc["assets"]) {
      const std::string name = a.value("name", "");
      if (wanted(name)) out.emplace_back(name, read(a.value("entry", "")));
    }
  }
  // The archive was opened for reading only, so it is closed with zip_discard, which writes
  // nothing back.
  zip_discard(zip);
  return out;
}

// rfind with position 0 can match only at the start, which makes it a prefix test: "sw_image_2"
// counts and "my_sw_image" does not. The other three names must match in full.
bool IsOpeningPicture(const std::string& asset) {
  return asset == "sw_res_image" || asset == "sw_res_object" || asset == "ObjectList1" ||
         asset.rfind("sw_image", 0) == 0;
}

// The pictures a puzzle or race opens with carry a strip table, and their strips give libpng's pixels.
TEST(StarterPack, OpeningPicturesAreStripedAndDecodeAsLibpngDoes) {
  const fs::path puzzles = PackageDir() / "StarterPack" / "Puzzles";
  int checked = 0, decoded = 0;
  for (const auto& f : fs::directory_iterator(puzzles)) {
    // The folder also holds the thumbnail bundles, which have none of the opening pictures and
    // would fail the check for an empty list.
    if (f.path().filename().string().rfind("puzzle", 0) != 0) continue;
    SCOPED_TRACE(f.path().filename().string());
    const auto pictures = PictureEntries(f.path(), IsOpeningPicture);
    EXPECT_FALSE(pictures.empty());
    for (const auto& [name, png] : pictures) {
      SCOPED_TRACE(name);
      auto layout = ReadPngStripLayout(png);
      ASSERT_TRUE(layout.has_value());
      EXPECT_GE(layout->strips.size(), 2u);
      ++checked;
      // The strip layout is checked for each picture, but the costly pixel comparison runs for the
      // first four only.
      if (decoded >= 4) continue;  // decoding them all would only repeat the first few
      ++decoded;
      int w = 0, h = 0;
      auto strips = DecodeStripedPng(png, &w, &h);
      ASSERT_TRUE(strips.has_value());
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
      // The format has to be set between the two libpng calls. The first fills it in from the
      // file, and changing it asks the second to convert to four bytes per pixel. PNG_IMAGE_SIZE
      // reads it too, so the buffer is sized after this line.
      image.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
      ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
      // Vector equality includes the length, so strips that give too few or too many rows fail as
      // well as wrong pixels.
      EXPECT_TRUE(*strips == px);
    }
  }
  EXPECT_GT(checked, 0);
}

// The keys the game's code passes itself (the tables must also hold every key
// of the generator's own list, checked below).
const std::vector<std::string> kCodeKeys = {"noInternet",
                                            "genericErrorTitle",
                                            "genericErrorBody",
                                            "updatePopUpTitle",
                                            "updatePopUpMessage",
                                            "updatePopUpCta",
                                            "downloadOnlineTitle",
                                            "downloadOnlineMessage",
                                            "downloadOfflineTitle",
                                            "downloadOfflineMessage",
                                            "dailyChallengeCountdownCta",
                                            "loadingScreenCopy_1",
                                            "loadingScreenCopy_2",
                                            "loadingScreenCopy_3",
                                            "loadingScreenCopy_4",
                                            "loadingScreenCopy_5",
                                            "acceptTermsMessage",
                                            "world0EmailError",
                                            "INVALID",
                                            "LOCKED",
                                            "loginPageError",
                                            "registerField_email",
                                            "registerField_password",
                                            "registerField_passwordConfirmation",
                                            "registerField_firstName",
                                            "registerField_lastName",
                                            "CANT_BE_BLANK",
                                            "TOO_SHORT",
                                            "MUST_CONTAIN_NUMBER",
                                            "preprompt2header",
                                            "prepromptmessage2",
                                            "preprompt2button1"};

// Builds a text key from a category's display name by dropping spaces and lowering letters, so
// "Story Time" would become "category_storytime". Renaming a category in the catalogue therefore
// calls for a new key in both text tables.
std::string CategoryKeyOf(const std::string& name) {
  std::string key;
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char first.
  for (char ch : name)
    if (ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return "category_" + key;
}

TEST(TextTables, HoldEveryKeyInBothLanguages) {
  const auto en = ReadJson(PackageDir() / "Text" / "localization_en.json");
  const auto es = ReadJson(PackageDir() / "Text" / "localization_es.json");
  ASSERT_TRUE(en.is_object());
  ASSERT_TRUE(es.is_object());
  // The keys come from four sources: the list above, the generator's table, the category names and
  // each cohort-dependent key joined with each cohort name. A key from two sources is checked
  // twice, which does no harm.
  std::vector<std::string> keys = kCodeKeys;
  for (const auto& e : LocalizationTable()) keys.push_back(e.key);
  const auto catalogue = ReadJson(PackageDir() / "data.json");
  for (const auto& c : catalogue["categories"]) keys.push_back(CategoryKeyOf(c["name"]));
  for (const auto& key : CohortDependentKeys())
    for (const auto& cohort : CohortNames()) keys.push_back(key + cohort);
  int differ = 0;
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    // contains() has to come first, because looking up a missing key with [] in a const JSON
    // object is undefined.
    ASSERT_TRUE(en.contains(key) && en[key].is_string());
    ASSERT_TRUE(es.contains(key) && es[key].is_string());
    const std::string e = en[key], s = es[key];
    EXPECT_FALSE(e.empty());
    EXPECT_FALSE(s.empty());
    differ += e != s;
    // A placeholder must be in both texts or in neither. Its place in the sentence may differ
    // between the languages.
    for (const char* placeholder : {"$1", "$2"})
      EXPECT_EQ(e.find(placeholder) != std::string::npos, s.find(placeholder) != std::string::npos)
          << placeholder;
  }
  // Some words are the same in both languages, so a tenth may match. With 200 keys the limit is
  // 180, and at least 181 texts must differ.
  EXPECT_GT(differ, static_cast<int>(keys.size() * 9 / 10)) << "the Spanish table is not a translation";
  // The loop finds keys that are missing from a table, while this finds an extra key that only one
  // of the tables has.
  EXPECT_EQ(en.size(), es.size());
  // Spanish texts carry their accents as UTF-8, not escapes or stripped letters.
  EXPECT_EQ(es["noInternet"], "No hay conexión a internet. Conéctate e inténtalo de nuevo.");
}

TEST(WordList, NamesEveryObjectLabelInBothLanguages) {
  const auto list = ReadJson(ServerDir() / "documents" / "sw_localizations.json");
  ASSERT_TRUE(list.is_object());
  ASSERT_TRUE(list["version"].is_number_integer());
  ASSERT_TRUE(list["words"].is_object());
  std::set<std::string> labels;
  for (const char* folder : {"puzzles", "daily_challenges", "monthly_puzzles"}) {
    for (const auto& f : fs::directory_iterator(ServerDir() / "ios" / folder)) {
      if (f.path().filename().string().ends_with("_banner")) continue;  // a banner's picture alone
      auto bundle = OpenBundle(f.path());
      ASSERT_TRUE(bundle);
      // Puzzles keep their objects in sw.json and races in coordinates.json, and both have the
      // same hidden_objects list.
      auto text = bundle->LoadText(bundle->Contains("sw.json") ? "sw.json" : "coordinates.json");
      ASSERT_TRUE(text.ok());
      const auto doc = nlohmann::json::parse(*text);
      for (const auto& e : doc["hidden_objects"]) {
        const std::string name = e["name"];
        // The background entry "bgd" is not an object to find. A '#' and what follows it are cut
        // off, so "star#2" gives "star". Without a '#', find returns npos and substr keeps the
        // whole name.
        if (name != "bgd") labels.insert(name.substr(0, name.find('#')));
      }
    }
  }
  // Guards the loop below, which would pass without checking a word if the bundles gave no labels.
  EXPECT_GT(labels.size(), 100u);
  for (const auto& label : labels) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(list["words"].contains(label));
    const auto& word = list["words"][label];
    ASSERT_TRUE(word["en"].is_string());
    ASSERT_TRUE(word["es"].is_string());
    EXPECT_FALSE(word["en"].get<std::string>().empty());
    EXPECT_FALSE(word["es"].get<std::string>().empty());
  }
}

TEST(WordList, ShipsInThePackageAsTheServerServesIt) {
  const auto packaged = ReadBytes(PackageDir() / "Text" / "sw_localizations.json");
  // Two empty results would compare as equal, so the packaged list must have content before the
  // comparison means anything.
  ASSERT_FALSE(packaged.empty());
  EXPECT_EQ(packaged, ReadBytes(ServerDir() / "documents" / "sw_localizations.json"));
}

// A RIFF/WAVE file with a PCM format chunk and a data chunk of at least `minSeconds`.
void ExpectWave(const fs::path& path, double minSeconds) {
  const auto b = ReadBytes(path);
  // 44 bytes is the smallest usual header: 12 for RIFF and WAVE, 24 for a 16-byte format chunk
  // with its own header, and 8 for the data chunk's header.
  ASSERT_GE(b.size(), 44u) << path;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
  // WAVE numbers are little-endian. The top byte is widened to unsigned before the shift, because
  // shifting it as an int could run into the sign bit.
  const auto u32 = [&](size_t i) {
    return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<uint32_t>(b[i + 3]) << 24;
  };
  size_t i = 12;
  uint32_t byteRate = 0, dataBytes = 0;
  while (i + 8 <= b.size()) {
    const std::string id(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i) + 4);
    const uint32_t size = u32(i + 4);
    // The byte rate sits 8 bytes into the format chunk's body, and the body starts 8 bytes after
    // the chunk does, so it is at i + 16.
    if (id == "fmt ") byteRate = u32(i + 16);
    if (id == "data") dataBytes = size;
    // RIFF chunks are padded to an even length, and the padding is not part of the size. A chunk
    // of 5 bytes moves i by 8 + 5 + 1 = 14; without the last term the next id would be read one
    // byte early.
    i += 8 + size + (size & 1);
  }
  // The rate stays 0 when no format chunk was found, and the division below needs it to be
  // positive. For example, 88200 data bytes at 44100 bytes a second last 2 seconds.
  ASSERT_GT(byteRate, 0u) << path;
  EXPECT_GE(static_cast<double>(dataBytes) / byteRate, minSeconds) << path;
}

TEST(Sounds, EveryNameOfTheVocabularyHasAClipAndEverySceneHasMusic) {
  for (const char* name : {"Back Button", "Nav Buttons", "Closing Sound", "Arrow Swipe", "Parent Gate Fail",
                           "Puzzle Race Reveal", "Puzzle Click", "Locked Page", "Tap Success",
                           "Final Tap Success", "Hint Button", "Star1", "Star2", "Star3"}) {
    ExpectWave(PackageDir() / "Audio" / (std::string(name) + ".wav"), 0.05);
  }
  // Music must last at least 8 seconds, while 0.05 is enough for the effects above.
  for (const char* music : {"Menu Music", "Puzzle Music", "Race Music"})
    ExpectWave(PackageDir() / "Audio" / (std::string(music) + ".wav"), 8.0);
}

TEST(Look, FontsAndInterfaceArtAreInThePackage) {
  EXPECT_TRUE(fs::exists(PackageDir() / "Fonts" / "Andika-Regular.ttf"));
  EXPECT_TRUE(fs::exists(PackageDir() / "Fonts" / "Andika-Bold.ttf"));
  const auto names = UiArtNames();
  EXPECT_GE(names.size(), 30u);
  for (const auto& name : names) {
    auto texture = Texture::LoadFile((PackageDir() / "UI" / (name + ".png")).string());
    ASSERT_TRUE(texture.ok()) << name << ": " << texture.error();
    EXPECT_GT((*texture)->width(), 16) << name;
    // Interface pieces have transparent surroundings: the top-left pixel is clear.
    EXPECT_EQ((*texture)->pixels()[3], 0) << name;
    // Bled when written, and marked so: the game decodes them without bleeding them again, to
    // the pixels a bleed when decoding would give.
    const auto bytes = ReadBytes(PackageDir() / "UI" / (name + ".png"));
    EXPECT_TRUE(PngEdgesBled(bytes)) << name;
    // The bleed works in place, so it runs on a copy over all rows. The texture's own pixels stay
    // as they were for the comparison.
    std::vector<uint8_t> again = (*texture)->pixels();
    BleedRows(again.data(), (*texture)->width(), (*texture)->height(), 0, (*texture)->height());
    EXPECT_TRUE(again == (*texture)->pixels()) << name;
  }
}

// The web app manifest names these icons with their sizes; a home screen that
// cuts a maskable icon to its own shape needs its corners painted.
TEST(Look, TheBrowserIconsHaveTheSizesAndCornersTheManifestPromises) {
  const struct {
    const char* name;
    int size;
    bool fullBleed;
  } icons[] = {{"icon-192", 192, false}, {"icon-512", 512, false}, {"icon-maskable-512", 512, true}};
  for (const auto& icon : icons) {
    auto texture = Texture::LoadFile((PackageDir() / "Web" / (std::string(icon.name) + ".png")).string());
    ASSERT_TRUE(texture.ok()) << icon.name << ": " << texture.error();
    EXPECT_EQ((*texture)->width(), icon.size) << icon.name;
    EXPECT_EQ((*texture)->height(), icon.size) << icon.name;
    const uint8_t cornerAlpha = (*texture)->pixels()[3];
    // Pixels are stored row by row with four bytes each and alpha last. For a 192 icon the middle
    // is pixel 96 * 192 + 96 = 18528, and its alpha is byte 18528 * 4 + 3 = 74115.
    const uint8_t middleAlpha = (*texture)->pixels()[(icon.size / 2 * icon.size + icon.size / 2) * 4 + 3];
    // Only the maskable icon is painted into its corner; the other two must be clear there. All
    // three must be opaque in the middle.
    EXPECT_EQ(cornerAlpha, icon.fullBleed ? 255 : 0) << icon.name;
    EXPECT_EQ(middleAlpha, 255) << icon.name;
  }
}

}  // namespace
}  // namespace sw::contentgen::testing
