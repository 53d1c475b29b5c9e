// Every generated puzzle, race, daily and monthly bundle: it opens with the
// engine's reader, its definition follows the definition format, and every
// box lies where its object is drawn in the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tests/tools/contentgen/ContentFiles.h"

namespace sw::contentgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr float kBorder = 5.0f;

bool IsSkippedName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "swimage" || name == "bgd" || name == "iso";
}

std::string Trim(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string Label(const std::string& name) {
  return name.substr(0, name.find('#'));
}

struct Box {
  std::string name;
  float x, y, rotation;
};

// Reads a definition by the format's rules; adds a failure for every rule broken.
std::vector<Box> ReadDefinition(const std::string& text, std::string* orientation) {
  std::vector<Box> boxes;
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  EXPECT_TRUE(doc.is_object());
  if (!doc.is_object()) return boxes;
  EXPECT_TRUE(doc.contains("orientation") && doc["orientation"].is_string());
  *orientation = doc.value("orientation", "");
  EXPECT_TRUE(*orientation == "portrait" || *orientation == "landscape") << *orientation;
  EXPECT_TRUE(doc.contains("hidden_objects") && doc["hidden_objects"].is_array());
  for (const auto& e : doc.value("hidden_objects", nlohmann::json::array())) {
    EXPECT_TRUE(e.is_object());
    EXPECT_TRUE(e.contains("name") && e["name"].is_string());
    const std::string name = e.value("name", "");
    if (IsSkippedName(name)) continue;
    EXPECT_TRUE(e.contains("x") && e["x"].is_number()) << name;
    EXPECT_TRUE(e.contains("y") && e["y"].is_number()) << name;
    if (e.contains("rotation")) {
      EXPECT_TRUE(e["rotation"].is_number()) << name;
    }
    boxes.push_back(
        {name, e.value("x", 0.0f) - kBorder, e.value("y", 0.0f) - kBorder, -e.value("rotation", 0.0f)});
  }
  return boxes;
}

// The picture of a puzzle or the strip of a race, as sprites side by side.
struct Strip {
  std::vector<std::shared_ptr<Sprite>> pictures;
  int width = 0, height = 0;

  // The picture pixel under strip point (x, y).
  Rgba At(int x, int y) const {
    for (const auto& p : pictures) {
      if (x < p->region().width) return PixelOf(*p, x, y);
      x -= p->region().width;
    }
    return {};
  }
};

struct BundleCase {
  std::string path;  // below the server's platform folder
  bool race;
  bool banner;  // daily or monthly: carries the menu banner picture
};

// Every bundle of the server's iOS tree. Races are told apart by the
// catalogue (the bundles are not opened here: this runs in every test process).
std::vector<BundleCase> AllBundles() {
  std::set<std::string> races;
  const auto catalogue = ReadJson(PackageDir() / "data.json");
  if (catalogue.is_object())
    for (const auto& c : catalogue["categories"])
      if (c["type"] == "Racer")
        for (const auto& p : c["puzzles"]) races.insert(p["url"].get<std::string>());
  std::vector<BundleCase> cases;
  for (const char* folder : {"puzzles", "daily_challenges", "monthly_puzzles"}) {
    const fs::path dir = ServerDir() / "ios" / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& f : fs::directory_iterator(dir)) {
      const std::string path = std::string(folder) + "/" + f.path().filename().string();
      // A banner's small bundle is no puzzle (its test is below).
      if (path.ends_with("_banner")) continue;
      cases.push_back({path, races.count(path) > 0, std::string(folder) != "puzzles"});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return cases;
}

void PrintTo(const BundleCase& c, std::ostream* os) {
  *os << c.path;
}

class GeneratedBundle : public ::testing::TestWithParam<BundleCase> {};

TEST_P(GeneratedBundle, DefinitionMatchesThePicture) {
  const BundleCase& c = GetParam();
  auto bundle = OpenBundle(ServerDir() / "ios" / c.path);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), fs::path(c.path).filename().string());

  EXPECT_EQ(bundle->Contains("coordinates.json"), c.race) << "races are the catalogue's Racer entries";
  auto text = bundle->LoadText(c.race ? "coordinates.json" : "sw.json");
  ASSERT_TRUE(text.ok()) << text.error();
  std::string orientation;
  const std::vector<Box> boxes = ReadDefinition(*text, &orientation);
  EXPECT_GE(boxes.size(), 6u);
  EXPECT_LE(boxes.size(), 15u);

  Strip strip;
  if (c.race) {
    // Pictures "sw_image1", "sw_image2" ... without gaps, all of one height.
    for (int n = 1; bundle->Contains("sw_image" + std::to_string(n)); ++n) {
      auto p = bundle->LoadSprite("sw_image" + std::to_string(n));
      ASSERT_TRUE(p.ok()) << p.error();
      strip.pictures.push_back(*p);
    }
    EXPECT_GE(strip.pictures.size(), 2u);
    EXPECT_LE(strip.pictures.size(), 4u);
    EXPECT_FALSE(bundle->Contains("sw_image" + std::to_string(strip.pictures.size() + 2)));
  } else {
    auto p = bundle->LoadSheet("sw_res_image");
    ASSERT_TRUE(p.ok()) << p.error();
    ASSERT_EQ(p->size(), 1u);
    strip.pictures = *p;
  }
  for (const auto& p : strip.pictures) {
    EXPECT_EQ(p->region().height, strip.pictures.front()->region().height);
    strip.width += p->region().width;
  }
  strip.height = strip.pictures.front()->region().height;
  if (!c.race) {
    const bool wide = strip.width > strip.height;
    EXPECT_EQ(wide, orientation == "landscape") << "portrait pictures stand upright, landscape ones lie wide";
  }

  auto objects = bundle->LoadSheet(c.race ? "ObjectList1" : "sw_res_object");
  ASSERT_TRUE(objects.ok()) << objects.error();
  std::map<std::string, std::shared_ptr<Sprite>> byName;
  for (const auto& s : *objects) byName.emplace(s->name(), s);

  std::set<std::string> names;
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    EXPECT_TRUE(names.insert(b.name).second) << "duplicate name";
    auto it = byName.find(Trim(b.name));
    ASSERT_NE(it, byName.end()) << "no object image " << Trim(b.name);
    const Sprite& s = *it->second;
    const int w = s.region().width, h = s.region().height;

    // The box lies inside the picture, on whole pixels.
    EXPECT_EQ(b.x, std::floor(b.x));
    EXPECT_EQ(b.y, std::floor(b.y));
    const int x0 = static_cast<int>(b.x), y0 = static_cast<int>(b.y);
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    ASSERT_LE(x0 + w, strip.width);
    ASSERT_LE(y0 + h, strip.height);

    // The cut-out is drawn there, whole: its opaque pixels are the picture's
    // pixels at that place except where a foreground prop stands in front,
    // which never takes more than 40 % of them nor the middle of the box; and
    // its visible pixels reach all four edges of the box (the box is tight
    // around the object).
    int opaque = 0, mismatches = 0;
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgba o = PixelOf(s, x, y);
        if (o.a > 0) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
          maxY = std::max(maxY, y);
        }
        if (o.a != 255) continue;
        ++opaque;
        const Rgba p = strip.At(x0 + x, y0 + y);
        if (p.r != o.r || p.g != o.g || p.b != o.b) ++mismatches;
      }
    }
    // Even a thin object turned on its side fills a good part of its box.
    EXPECT_GT(opaque, w * h / 8) << "an object image that is mostly transparent";
    EXPECT_LE(mismatches, opaque * 2 / 5) << "of " << opaque << " opaque pixels";
    const Rgba middle = PixelOf(s, w / 2, h / 2);
    if (middle.a == 255) {
      const Rgba p = strip.At(x0 + w / 2, y0 + h / 2);
      EXPECT_TRUE(p.r == middle.r && p.g == middle.g && p.b == middle.b)
          << "the middle of the object is covered";
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, w - 1);
    EXPECT_EQ(maxY, h - 1);
  }

  // Every object image belongs to one definition (no strays in the sheet).
  EXPECT_EQ(byName.size(), boxes.size());

  if (c.banner) {
    auto banner = bundle->LoadSheet("thumbnails");
    ASSERT_TRUE(banner.ok()) << banner.error();
    const auto big = std::find_if(banner->begin(), banner->end(),
                                  [](const auto& s) { return s->name() == "thumbnail_big"; });
    ASSERT_NE(big, banner->end());
    // Beside it, the menu banner's small bundle: that sheet alone, the same picture's size.
    auto small = OpenBundle(ServerDir() / "ios" / (c.path + "_banner"));
    ASSERT_TRUE(small) << c.path << "_banner";
    EXPECT_FALSE(small->Contains("sw.json"));
    EXPECT_FALSE(small->Contains("sw_res_image"));
    auto smallSheet = small->LoadSheet("thumbnails");
    ASSERT_TRUE(smallSheet.ok()) << smallSheet.error();
    ASSERT_EQ(smallSheet->size(), 1u);
    EXPECT_EQ((*smallSheet)[0]->name(), "thumbnail_big");
    EXPECT_EQ((*smallSheet)[0]->region().width, (*big)->region().width);
    EXPECT_EQ((*smallSheet)[0]->region().height, (*big)->region().height);
    EXPECT_LT(fs::file_size(ServerDir() / "ios" / (c.path + "_banner")) * 4,
              fs::file_size(ServerDir() / "ios" / c.path));
  }
}

std::string CaseName(const ::testing::TestParamInfo<BundleCase>& info) {
  return fs::path(info.param.path).filename().string();
}

INSTANTIATE_TEST_SUITE_P(Server, GeneratedBundle, ::testing::ValuesIn(AllBundles()), CaseName);

// Whatever the single bundles hold, the content as a whole must exercise the
// format: turned objects, labels shared by two objects, both orientations.
TEST(GeneratedContent, UsesEveryFeatureOfTheFormat) {
  int turned = 0, shared = 0, portrait = 0, landscape = 0, races = 0, dailies = 0, monthlies = 0;
  for (const BundleCase& c : AllBundles()) {
    auto bundle = OpenBundle(ServerDir() / "ios" / c.path);
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadText(c.race ? "coordinates.json" : "sw.json");
    ASSERT_TRUE(text.ok());
    std::string orientation;
    std::map<std::string, int> labels;
    for (const Box& b : ReadDefinition(*text, &orientation)) {
      turned += b.rotation != 0;
      ++labels[Label(b.name)];
    }
    shared += std::count_if(labels.begin(), labels.end(), [](const auto& l) { return l.second > 1; });
    races += c.race;
    dailies += c.path.starts_with("daily_challenges/");
    monthlies += c.path.starts_with("monthly_puzzles/");
    if (!c.race) (orientation == "portrait" ? portrait : landscape) += 1;
  }
  EXPECT_GT(turned, 20);
  EXPECT_GT(shared, 10);
  EXPECT_GT(portrait, 10);
  EXPECT_GT(landscape, 10);
  EXPECT_GE(races, 4);
  EXPECT_GE(dailies, 1);
  EXPECT_GE(monthlies, 1);
}

// The Android tree holds the same bundles as the iOS tree.
TEST(GeneratedContent, BothPlatformTreesHoldTheSameBundles) {
  for (const BundleCase& c : AllBundles()) {
    const fs::path android = ServerDir() / "android" / c.path;
    ASSERT_TRUE(fs::exists(android)) << android;
    EXPECT_EQ(ReadBytes(android), ReadBytes(ServerDir() / "ios" / c.path)) << c.path;
  }
}

}  // namespace
}  // namespace sw::contentgen::testing
