/*
 * Builds a developer screen from the packaged catalogue. BuildDevMenu, registered with the scene
 * manager, makes the camera, canvas, logo and scrolling grid, then adds a tile for each entry that
 * DevMenu::StarterEntries returns. The catalogue is read twice, once for the entries and once for
 * the category uids that name the thumbnail bundles, and the two readings are joined by the
 * category's position in the file's array. A tap hands the entry's request to the bundle loader.
 * Stars and thumbnails are read once, while the scene is built.
 */
#include "game/menu/DevMenu.h"

#include <fmt/format.h>

#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/Bundle.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/board/PuzzleServices.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/PuzzleArt.h"
#include "game/loader/BundleLoader.h"
#include "game/localization/LocalizationHelper.h"
#include "game/menu/ProductionBundlesWarning.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);

// The category's name in the player's language ("Sea Animals" is "category_seaanimals").
std::string CategoryTitle(const std::string& name) {
  std::string key = "category_";
  for (char c : name) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 127. Only spaces are dropped; digits and punctuation stay in the
    // key.
    if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A category without a translation shows its catalogue name unchanged.
  return LocalizationHelper::HasLocalizedString(key) ? LocalizationHelper::GetLocalizedString(key) : name;
}

// Tells whether the puzzle's bundle file really lies in the package, so that the menu lists no
// entry it would have to download. The file name is made from catalogue data, so it must pass
// IsSafeFileName before it is joined to the folder.
bool InStarterPack(const OpenRequest& r) {
  const std::string file = DownloadUtils::BundleFileName(r.type, r.id);
  if (!sw::files::IsSafeFileName(file)) return false;
  auto path = AppServices::Folders().PackagePath("StarterPack/Puzzles/" + file);
  return path && sw::files::FileExists(*path);
}

// The thumbnails of one catalogue category, by the puzzle id their names contain.
std::map<std::string, std::shared_ptr<sw::Sprite>> Thumbnails(int64_t categoryUid,
                                                              const std::vector<std::string>& ids) {
  // A missing or unreadable bundle yields an empty map, which the caller treats as "no picture"
  // for each of its tiles.
  std::map<std::string, std::shared_ptr<sw::Sprite>> out;
  auto path =
      AppServices::Folders().PackagePath("StarterPack/Puzzles/thumbnails" + std::to_string(categoryUid));
  if (!path || !sw::files::FileExists(*path)) return out;
  auto bundle = sw::Bundle::OpenFile(path->string());
  if (!bundle) return out;
  auto sprites = (*bundle)->LoadAllSprites();
  if (sprites) {
    for (const std::string& id : ids) {
      for (const auto& s : *sprites) {
        // The match is by substring, and the first sprite in bundle order wins. An id without a
        // match gets no entry at all rather than a null sprite.
        if (s->name().find(id) != std::string::npos) {
          out[id] = s;
          break;
        }
      }
    }
  }
  (*bundle)->Release(false);
  return out;
}

void BuildDevMenu(sw::Scene&) {
  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Menu Music");
  // The component keeps no state of its own: listing and opening are static methods, and the tiles
  // are built by this function.
  sw::Object::Create("DevMenu")->AddComponent<DevMenu>();

  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->AddComponent<sw::RawImage>()->SetColor(sw::Color::Hex(0xcdeeff));

  sw::Object* logo = sw::Object::CreateRect("Logo", canvas);
  logo->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
  logo->transform().SetAnchoredPosition({0, -150});
  logo->transform().SetSizeDelta({760, 260});
  auto* logoImage = logo->AddComponent<sw::Image>();
  if (auto sprite = PuzzleArt::UiSprite("logo")) logoImage->SetSprite(sprite);
  logoImage->SetPreserveAspect(true);
  // Decoration must not take taps, so graphics like this one are left out of hit testing; on the
  // tiles this lets a tap on the picture, title or stars reach the button.
  logoImage->raycastTarget = false;

  // "PROD" in a corner while the production content server is in use (developer builds).
  sw::Object* warning = sw::Object::CreateRect("ProductionBundlesWarning", canvas);
  warning->transform().SetAnchors({0, 1}, {0, 1});
  warning->transform().SetAnchoredPosition({120, -50});
  warning->transform().SetSizeDelta({200, 60});
  auto* warningText = warning->AddComponent<sw::Text>();
  warningText->SetText("PROD");
  warningText->SetFontStyle(sw::FontStyle::Bold);
  warningText->SetFontSize(40);
  warningText->SetColor(sw::Color::Hex(0xE03131));
  warningText->raycastTarget = false;
  warning->AddComponent<ProductionBundlesWarning>();

  sw::Object* view = sw::Object::CreateRect("PuzzleList", canvas);
  view->transform().StretchToParent({30, 30}, {30, 300});
  view->AddComponent<sw::RectMask2D>();
  auto* hitArea = view->AddComponent<sw::RawImage>();
  // An invisible graphic still catches pointers, so a drag that begins in a gap between tiles
  // scrolls the list too.
  hitArea->SetColor(sw::Color::Clear());
  sw::Object* content = sw::Object::CreateRect("Content", view);
  // Anchored along the top edge with its pivot there, the content takes the view's width and grows
  // downwards as rows are added.
  content->transform().SetAnchors({0, 1}, {1, 1});
  content->transform().SetPivot({0.5f, 1});
  content->transform().SetSizeDelta({0, 0});
  auto* grid = content->AddComponent<sw::GridLayoutGroup>();
  grid->cellSize = {320, 400};
  grid->spacing = {20, 30};
  grid->padding = {10, 10, 10, 40};
  grid->constraint = sw::GridLayoutGroup::Constraint::FixedColumnCount;
  // Three columns need 3 * 320 for the cells, 2 * 20 for the gaps and 10 at each side, 1020 units
  // in all. Changing the cell size or the count changes that width.
  grid->constraintCount = 3;
  grid->childAlignment = sw::TextAnchor::UpperCenter;
  // The fitter takes the height from the grid, which gives the scroll view its range. Seven tiles
  // make three rows: 3 * 400 + 2 * 30 + 10 + 40 = 1310 units.
  content->AddComponent<sw::ContentSizeFitter>()->verticalFit = sw::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = view->AddComponent<sw::ScrollRect>();
  scroll->SetContent(content);
  scroll->horizontal = false;
  scroll->movementType = sw::ScrollRect::MovementType::Elastic;

  const std::vector<DevMenuEntry> entries = DevMenu::StarterEntries();
  std::map<int64_t, std::vector<std::string>> idsByCategory;
  std::map<int32_t, int64_t> uidByIndex;
  // The catalogue's uid of each category, for its thumbnails.
  if (AppServices::installed()) {
    std::ifstream in(AppServices::Folders().packageFolder() / "data.json", std::ios::binary);
    // With exceptions turned off, a missing or malformed file gives a discarded value that fails
    // is_object below. No error is logged here because StarterEntries has already reported it.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("categories") && doc["categories"].is_array()) {
      for (size_t i = 0; i < doc["categories"].size(); ++i) {
        const auto& c = doc["categories"][i];
        if (c.is_object() && c.contains("uid") && c["uid"].is_number_integer()) {
          // The key is the position in the array, the same number StarterEntries stores in
          // request.category. Both loops must count skipped categories too, or thumbnails would go
          // to the wrong tiles.
          uidByIndex[static_cast<int32_t>(i)] = c["uid"].get<int64_t>();
        }
      }
    }
  }
  // A category without a uid is absent from uidByIndex, so operator[] adds it with uid 0; all such
  // categories share one group.
  for (const DevMenuEntry& e : entries)
    idsByCategory[uidByIndex[e.request.category]].push_back(e.request.id.ToString());
  std::map<int64_t, std::map<std::string, std::shared_ptr<sw::Sprite>>> thumbnails;
  // Grouping by uid first means each thumbnail bundle is opened once, not once per tile.
  for (const auto& [uid, ids] : idsByCategory) thumbnails[uid] = Thumbnails(uid, ids);

  for (const DevMenuEntry& e : entries) {
    const std::string name =
        "Puzzle_" + std::string(ToString(e.request.type)) + "_" + e.request.id.ToString();
    sw::Object* tile = sw::Object::CreateRect(name, content);
    auto* background = tile->AddComponent<sw::Image>();
    if (auto panel = PuzzleArt::UiSprite("panel")) {
      background->SetSprite(panel);
      // Slicing keeps the panel's border undistorted when it is stretched to the cell size.
      background->SetType(sw::Image::Type::Sliced);
    }
    auto* button = tile->AddComponent<sw::Button>();
    button->SetTargetGraphic(background);
    DevMenuEntry copy = e;
    // The handler owns its copy of the entry, because the entries vector is gone by the time
    // somebody taps.
    button->onClick.Add(button, [copy] { DevMenu::Open(copy); });

    sw::Object* picture = sw::Object::CreateRect("Thumbnail", tile);
    picture->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    picture->transform().SetAnchoredPosition({0, -150});
    picture->transform().SetSizeDelta({230, 230});
    auto* image = picture->AddComponent<sw::Image>();
    image->raycastTarget = false;
    // Both lookups find existing keys here, since the grouping loop above has visited the same
    // entries.
    const auto& byId = thumbnails[uidByIndex[e.request.category]];
    if (auto it = byId.find(e.request.id.ToString()); it != byId.end()) {
      image->SetSprite(it->second);
      image->SetPreserveAspect(true);
    } else {
      // Without a thumbnail the picture area stays as a plain tinted square, so the tile keeps its
      // layout.
      image->SetColor(sw::Color::Hex(0xe8f4ff));
    }

    sw::Object* label = sw::Object::CreateRect("Title", tile);
    label->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    label->transform().SetAnchoredPosition({0, 105});
    label->transform().SetSizeDelta({290, 60});
    auto* text = label->AddComponent<sw::Text>();
    text->SetText(e.title);
    text->SetFontStyle(sw::FontStyle::Bold);
    text->SetBestFit(true, 20, 38);
    text->SetAlignment(sw::TextAnchor::MiddleCenter);
    text->SetColor(kInk);
    text->raycastTarget = false;

    // Races carry no star score, so their tiles have no star row.
    if (e.request.type != PuzzleType::Racer) {
      // The stars earned so far, lit and unlit.
      const int32_t earned = StarSystemManager::GetScore(e.request.id.ToString());
      sw::Object* stars = sw::Object::CreateRect("Stars", tile);
      stars->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
      stars->transform().SetAnchoredPosition({0, 40});
      stars->transform().SetSizeDelta({210, 70});
      // With two stars earned, indexes 0 and 1 are lit at x = -70 and 0, and index 2 is unlit at x
      // = 70. A score above three lights all three.
      for (int i = 0; i < 3; ++i) {
        sw::Object* star = sw::Object::CreateRect(i < earned ? "StarOn" : "StarOff", stars);
        star->transform().SetAnchoredPosition({-70.0f + 70.0f * i, 0});
        star->transform().SetSizeDelta({74, 74});
        auto* starImage = star->AddComponent<sw::Image>();
        if (auto sprite = PuzzleArt::UiSprite(i < earned ? "star_small_on" : "star_small_off")) {
          starImage->SetSprite(sprite);
        } else {
          // When the star art is missing, colour alone tells earned from unearned.
          starImage->SetColor(i < earned ? sw::Color::Hex(0xffc83d) : sw::Color::Hex(0xd8e2ec));
        }
        starImage->raycastTarget = false;
      }
    }
  }
}

}  // namespace

std::vector<DevMenuEntry> DevMenu::StarterEntries() {
  std::vector<DevMenuEntry> out;
  // Without installed services there is no package folder to ask for, so the list is empty and
  // nothing is logged.
  if (!AppServices::installed()) return out;
  std::ifstream in(AppServices::Folders().packageFolder() / "data.json", std::ios::binary);
  if (!in) {
    sw::Log::Error("brask error: the package has no catalogue data.json");
    return out;
  }
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("categories") || !doc["categories"].is_array()) {
    sw::Log::Error("brask error: the package's data.json is not a catalogue");
    return out;
  }
  // Races are listed only if their scene is already registered, so that registration has to come
  // before this call.
  const bool races = sw::SceneManager::IsRegistered(DownloadUtils::SceneFor(PuzzleType::Racer));
  const auto& categories = doc["categories"];
  for (size_t i = 0; i < categories.size(); ++i) {
    const auto& c = categories[i];
    // A malformed category is skipped without ending the scan, and its index stays used up, so
    // later categories keep their catalogue positions.
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string() || !c.contains("puzzles") ||
        !c["puzzles"].is_array()) {
      continue;
    }
    auto type = ParsePuzzleType(c["type"].get<std::string>());
    // Featured entries repeat puzzles of the other categories.
    if (!type || *type == PuzzleType::Featured || (*type == PuzzleType::Racer && !races)) continue;
    const std::string categoryName =
        c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "";
    int number = 0;
    for (const auto& p : c["puzzles"]) {
      if (!p.is_object() || !p.contains("app_uid") || !p["app_uid"].is_string()) continue;
      // Counted before the starter pack check, so titles keep the catalogue's numbering: if the
      // second of three puzzles is not in the package, the tiles end in 1 and 3.
      ++number;
      DevMenuEntry e;
      e.request.type = *type;
      e.request.id = p["app_uid"].get<std::string>();
      e.request.category = static_cast<int32_t>(i);
      e.categoryName = categoryName;
      e.title = fmt::format("{} {}", CategoryTitle(categoryName), number);
      if (InStarterPack(e.request)) out.push_back(std::move(e));
    }
  }
  return out;
}

void DevMenu::Open(const DevMenuEntry& entry) {
  PuzzleServices::PlaySound("Puzzle Click");
  BundleLoader::Open(entry.request);
}

// Only the builder is registered here; the catalogue is not read until the scene manager runs it.
void RegisterDevMenuScene(const char* sceneName) {
  sw::SceneManager::RegisterScene(sceneName, BuildDevMenu);
}

}  // namespace sprig
