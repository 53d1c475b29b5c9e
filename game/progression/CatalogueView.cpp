/*
 * Turns the JSON text of a categories array into plain category and puzzle records, skipping
 * unusable puzzles while keeping every category's position.
 */
#include "game/progression/CatalogueView.h"

#include <nlohmann/json.hpp>

namespace sprig {

std::vector<CatalogueCategory> CatalogueView::FromCategoriesJson(const std::string& categoriesArrayJson) {
  std::vector<CatalogueCategory> out;
  // With exceptions turned off, malformed text yields a discarded value, which fails the array
  // test below and gives an empty result.
  nlohmann::json doc = nlohmann::json::parse(categoriesArrayJson, nullptr, false);
  if (!doc.is_array()) return out;
  for (const auto& category : doc) {
    CatalogueCategory c;
    if (category.is_object()) {
      auto puzzles = category.find("puzzles");
      if (puzzles != category.end() && puzzles->is_array()) {
        for (const auto& entry : *puzzles) {
          if (!entry.is_object()) continue;
          auto uid = entry.find("app_uid");
          // An app_uid that is a number is skipped too: get<std::string>() would throw on it.
          if (uid == entry.end() || !uid->is_string()) continue;
          CataloguePuzzle p{uid->get<std::string>(), std::nullopt};
          auto url = entry.find("url");
          if (url != entry.end() && url->is_string()) p.url = url->get<std::string>();
          c.puzzles.push_back(std::move(p));
        }
      }
    }
    // A category keeps its place (its index is its page) even when it has no usable entry.
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace sprig
