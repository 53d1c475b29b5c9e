#pragma once
// The catalogue: the categories the menu shows as pages, in page order, each
// with its puzzles. It ships as the starter pack's "/data.json" and is read
// once, when the holder is made; a category's place in the list is its index
// everywhere (page, navigation button, the category of an open request).
//
// The list is shared and may be changed in place during a run (the featured
// category is shuffled once, the seasonal one reordered once); every reader
// sees the changes; nothing is written back.
//
//   "/data.json": {"categories": [{"name": "Sky", "type": "Normal", "uid": 2,
//                   "puzzles": [{"app_uid": "00001", "url": "puzzles/puzzle00001"}, ...]}, ...]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Result.h"

namespace sprig {

struct PuzzleEntry {
  std::string app_uid;
  std::string url;
  std::optional<std::string> season;  // text, read only in the seasonal category
};

struct CategoryInfo {
  std::string name;
  std::string type;  // a PuzzleType name, exact case
  std::string uid;   // text form of the category's "uid"
  std::vector<PuzzleEntry> puzzles;
};

class CategoriesManager : public sw::Component {
 public:
  static constexpr std::string_view CATALOGUE_FILE = "/data.json";
  static constexpr std::string_view SEASONAL_CATEGORY = "Seasonal";

  const char* kind() const override { return "CategoriesManager"; }

  // The holder made most recently.
  static inline sw::Ref<CategoriesManager> Instance;
  // The holder; made (surviving scene changes) and loaded on first use when there is none.
  static CategoriesManager& GetOrCreate();
  // The catalogue of the current holder, or null when there is no holder or no catalogue.
  static std::vector<CategoryInfo>* Catalogue();

  // The content-server path of puzzle `id` in category `category` of the catalogue
  // (made and loaded when there is none): its entry's url, or empty when the
  // category or the entry is not there (the puzzle must then be on the device).
  static std::string ServerPathOf(std::string_view id, int32_t category);

  // The parsed "categories" array, or none.
  std::optional<std::vector<CategoryInfo>> categoriesInfo;

  // Reads the starter pack's "/data.json"; a catalogue that cannot be read or does
  // not parse leaves categoriesInfo as it was.
  void LoadCatalogue();
  // The same from text (a catalogue from elsewhere): the list is replaced only
  // when `text` is a catalogue; otherwise the error says why and nothing changes.
  sw::Status LoadCatalogueText(std::string_view text);

  // The catalogue in `text`, or why it is none. Entries without a text "app_uid"
  // are left out; every category keeps its place.
  static sw::Result<std::vector<CategoryInfo>> ParseCatalogue(std::string_view text);

  // Installs the catalogue as the one that progression and the win screen read.
  static void InstallCatalogueView();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class CategoriesUtils {
 public:
  // The localized text of "category_" + the name lower-cased without blanks
  // (U+0020; other white space stays): Sea Animals -> category_seaanimals.
  static std::string GetLocalizedCategoryName(std::string_view categoryName);
  static std::string CategoryNameKey(std::string_view categoryName);
  // The category button's picture in the package's UI art: "icon_" + the name
  // folded the same way (Sea Animals -> icon_seaanimals).
  static std::string CategoryIconName(std::string_view categoryName);
};

}  // namespace sprig
