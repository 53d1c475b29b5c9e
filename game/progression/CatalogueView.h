#pragma once
// What progression and the win screen need of the catalogue: every category in
// page order, each with its puzzles' identifiers (app_uid) and server paths in
// display order. The catalogue holder (CategoriesManager) owns the catalogue;
// CatalogueView::source reads it. Until the program installs a source, the
// view is empty, which makes the bulk score operations do nothing and the win
// screen's next button stay disabled.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sprig {

struct CataloguePuzzle {
  std::string appUid;
  std::optional<std::string> url;  // the entry's "url" when it is text
};

struct CatalogueCategory {
  std::vector<CataloguePuzzle> puzzles;
};

class CatalogueView {
 public:
  // Returns the catalogue as it is now (the menu may reorder a category's
  // puzzles during a run; readers see the current order).
  static inline std::function<std::vector<CatalogueCategory>()> source;

  static std::vector<CatalogueCategory> Categories() {
    return source ? source() : std::vector<CatalogueCategory>{};
  }

  // Builds a view from the catalogue document's "categories" array, given as
  // JSON text; entries without a text "app_uid" are left out. For sources that
  // hold the parsed document, and for tests.
  static std::vector<CatalogueCategory> FromCategoriesJson(const std::string& categoriesArrayJson);
};

}  // namespace sprig
