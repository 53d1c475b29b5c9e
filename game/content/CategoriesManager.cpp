/*
 * Reads the puzzle catalogue from a JSON file in the package folder and keeps it in one manager
 * object that survives scene changes. GetOrCreate makes that object on first need; loading then
 * runs from text to parsed list, and the list is stored only when parsing succeeds. Lookups and
 * the view given to the progression code read this stored list, where a category is known by its
 * position. The last functions derive text keys and icon names from a category's name.
 */
#include "game/content/CategoriesManager.h"

#include <fmt/format.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/foundation/AppServices.h"
#include "game/localization/LocalizationHelper.h"
#include "game/progression/CatalogueView.h"

namespace sprig {
namespace {

// Accepts an id written as a string or as a whole number, so "12" and 12 both give "12"; any other
// kind gives an empty text.
std::string TextForm(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  return {};
}

// The type is checked before reading because get<std::string>() throws on a value of another kind;
// a missing or non-text member gives an empty text.
std::string TextMember(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

CategoriesManager& CategoriesManager::GetOrCreate() {
  if (CategoriesManager* existing = Instance.get()) return *existing;
  sw::Object* holder = sw::Object::Create("CategoriesManager");
  sw::Object::DontDestroyOnLoad(holder);
  CategoriesManager* manager = holder->AddComponent<CategoriesManager>();
  // Awake runs when the component is attached to an active object; make sure either way.
  if (Instance.get() != manager) {
    Instance = manager;
    manager->LoadCatalogue();
  }
  return *manager;
}

// Unlike GetOrCreate, this creates nothing: the result is null while there is no manager or no
// catalogue. The pointer leads into the manager's own list, so don't keep it across a reload.
std::vector<CategoryInfo>* CategoriesManager::Catalogue() {
  CategoriesManager* m = Instance.get();
  return m && m->categoriesInfo ? &*m->categoriesInfo : nullptr;
}

std::string CategoriesManager::ServerPathOf(std::string_view id, int32_t category) {
  const auto& catalogue = GetOrCreate().categoriesInfo;
  // The category is a position in the list, so it is checked at both ends before the cast to an
  // unsigned index.
  if (!catalogue || category < 0 || category >= static_cast<int32_t>(catalogue->size())) return {};
  for (const PuzzleEntry& e : (*catalogue)[static_cast<size_t>(category)].puzzles) {
    if (e.app_uid == id) return e.url;
  }
  return {};
}

void CategoriesManager::Awake() {
  Instance = this;
  LoadCatalogue();
}

void CategoriesManager::OnDestroy() {
  // Clears the shared reference only if it still names this manager, so destroying an older one
  // doesn't drop its successor.
  if (Instance.get() == this) Instance.reset();
}

void CategoriesManager::LoadCatalogue() {
  if (!AppServices::installed()) return;
  const auto path = AppServices::Folders().packageFolder().string() + std::string(CATALOGUE_FILE);
  auto text = sw::files::ReadTextFile(path);
  if (!text) {
    sw::Log::Error("brask error: the catalogue {} cannot be read: {}", path, text.error());
    return;
  }
  if (sw::Status s = LoadCatalogueText(*text); !s) {
    sw::Log::Error("brask error: the catalogue {}: {}", path, s.error());
  }
}

sw::Status CategoriesManager::LoadCatalogueText(std::string_view text) {
  auto parsed = ParseCatalogue(text);
  if (!parsed) return sw::MakeError(parsed.error());
  // Reached only after the whole text has parsed, so a bad text leaves the earlier catalogue in
  // place.
  categoriesInfo = std::move(parsed.value());
  return sw::Status::Ok();
}

sw::Result<std::vector<CategoryInfo>> CategoriesManager::ParseCatalogue(std::string_view text) {
  // The last argument turns exceptions off; broken text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return sw::MakeError("not valid JSON");
  if (!doc.is_object()) return sw::MakeError("not a JSON object");
  auto categories = doc.find("categories");
  if (categories == doc.end() || !categories->is_array()) return sw::MakeError("no \"categories\" array");
  std::vector<CategoryInfo> out;
  for (const auto& c : *categories) {
    CategoryInfo info;
    if (c.is_object()) {
      info.name = TextMember(c, "name");
      info.type = TextMember(c, "type");
      if (auto uid = c.find("uid"); uid != c.end()) info.uid = TextForm(*uid);
      if (auto puzzles = c.find("puzzles"); puzzles != c.end() && puzzles->is_array()) {
        for (const auto& p : *puzzles) {
          // Lookups compare app_uid, so an entry without a text one is dropped while the rest of
          // its category stays.
          if (!p.is_object() || !p.contains("app_uid") || !p["app_uid"].is_string()) continue;
          PuzzleEntry entry;
          entry.app_uid = p["app_uid"].get<std::string>();
          entry.url = TextMember(p, "url");
          if (auto season = p.find("season"); season != p.end() && season->is_string()) {
            entry.season = season->get<std::string>();
          }
          info.puzzles.push_back(std::move(entry));
        }
      }
    }
    // Added even when the element is not an object, so that positions match the file: with a bad
    // element at 1, the next category is still at 2.
    out.push_back(std::move(info));
  }
  return out;
}

void CategoriesManager::InstallCatalogueView() {
  // The list is built anew at each call, so a reloaded catalogue shows up without installing the
  // view again. Categories keep their positions, and the result is empty when no catalogue could
  // be read.
  CatalogueView::source = [] {
    std::vector<CatalogueCategory> out;
    // The start-up merges the backend's scores before the menu has made the
    // holder: the holder is made (and the catalogue read) at the first need.
    if (const auto& catalogue = GetOrCreate().categoriesInfo) {
      for (const CategoryInfo& c : *catalogue) {
        CatalogueCategory view;
        for (const PuzzleEntry& p : c.puzzles) view.puzzles.push_back({p.app_uid, p.url});
        out.push_back(std::move(view));
      }
    }
    return out;
  };
}

// Drops spaces and lowers the letters: "Wild Animals" gives "category_wildanimals". The cast to
// unsigned char is needed because std::tolower is undefined for negative values, which plain char
// can hold.
std::string CategoriesUtils::CategoryNameKey(std::string_view categoryName) {
  std::string key = "category_";
  for (char c : categoryName) {
    if (c == ' ') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

std::string CategoriesUtils::CategoryIconName(std::string_view categoryName) {
  // Reuses the key's spelling with its prefix cut off, so "Wild Animals" gives "icon_wildanimals";
  // the prefix here must match the one in CategoryNameKey.
  return "icon_" + CategoryNameKey(categoryName).substr(std::string_view("category_").size());
}

std::string CategoriesUtils::GetLocalizedCategoryName(std::string_view categoryName) {
  return LocalizationHelper::GetLocalizedString(CategoryNameKey(categoryName));
}

}  // namespace sprig
