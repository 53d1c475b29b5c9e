/*
 * Runs a category page from its creation to its removal, and fills the strip that tells how many
 * puzzles open a locked page. Create makes the page and calls Init, which must come before Start
 * because loading needs the index and the puzzle kind. Start subscribes to the navigation event
 * and begins Populate, which builds the thumbnails, announces them and then awaits the download
 * check. Both routines give up control at each co_await, so afterwards they test their refs or
 * read the catalogue again. Reordering changes the shared catalogue itself, and static flags keep
 * later pages from repeating it.
 */
#include "game/menu/MenuPage.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/storage/Files.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/content/CacheUtils.h"
#include "game/content/CategoriesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/furniture/PuzzleArt.h"
#include "game/loader/BundleLoader.h"
#include "game/localization/LocalizationHelper.h"
#include "game/menu/NavigationBar.h"
#include "game/menu/Thumbnail.h"
#include "game/menu/ThumbnailFactory.h"
#include "game/progression/ProgressionUtils.h"

namespace sprig {
namespace {

// The match is exact, including case; one entry with another spelling makes ApplySeasonalOrder
// refuse the whole list.
bool IsSeasonName(const std::string& s) {
  return s == "Summer" || s == "Fall" || s == "Winter" || s == "Spring";
}

}  // namespace

std::string MenuCategoryPage::CurrentSeason() {
  if (currentSeason) return currentSeason();
  const auto today =
      std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  // The tests run in order, so each needs only its upper bound: December is caught by the first,
  // and March fails it and becomes spring.
  const unsigned m = static_cast<unsigned>(today.month());
  if (m == 12 || m <= 2) return "Winter";
  if (m <= 5) return "Spring";
  if (m <= 8) return "Summer";
  return "Fall";
}

bool MenuCategoryPage::ApplySeasonalOrder(std::vector<PuzzleEntry>& puzzles, const std::string& season) {
  // Built aside, so that a refusal halfway leaves the caller's list untouched. For Fall, the
  // entries A (Fall), B (Winter), C (Fall) become C, A, B.
  std::vector<PuzzleEntry> ordered;
  for (const PuzzleEntry& e : puzzles) {
    if (!e.season || !IsSeasonName(*e.season)) return false;
    if (*e.season == season) {
      ordered.insert(ordered.begin(), e);
    } else {
      ordered.push_back(e);
    }
  }
  puzzles = std::move(ordered);
  return true;
}

// Returns null when the template is missing or has no page component; in the second case the
// object already made is destroyed, so none is left in the scene.
MenuCategoryPage* MenuCategoryPage::Create(const std::string& templateName, int32_t index) {
  sw::Object* root = sw::Prefabs::Instantiate(templateName);
  MenuCategoryPage* page = root ? root->GetComponent<MenuCategoryPage>() : nullptr;
  if (!page) {
    sw::Log::Error("brask error: the category page template \"{}\" is missing", templateName);
    if (root) sw::Object::Destroy(root);
    return nullptr;
  }
  page->Init(index);
  return page;
}

// The result points into the catalogue's vector, so it is good only while that vector stays as it
// is: do not keep it across a co_await.
CategoryInfo* MenuCategoryPage::categoryInfo() const {
  std::vector<CategoryInfo>* catalogue = CategoriesManager::Catalogue();
  if (!catalogue || pageIndex < 0 || pageIndex >= static_cast<int32_t>(catalogue->size())) return nullptr;
  return &(*catalogue)[static_cast<size_t>(pageIndex)];
}

void MenuCategoryPage::Dump(sw::DumpFields& out) const {
  out.Add("pageIndex", pageIndex);
  out.Add("thumbnails", thumbnails.size());
  out.Add("loaded", loaded_);
  out.Add("checked", checked_);
}

// An unknown category or kind leaves puzzleType empty, and Populate then refuses to show the page.
void MenuCategoryPage::Init(int32_t index) {
  pageIndex = index;
  CategoryInfo* info = categoryInfo();
  if (!info) return;
  puzzleType = ParsePuzzleType(info->type);
  if (!puzzleType) {
    sw::Log::Error("brask error: category {} has the kind '{}', which is no puzzle kind", index,
                   sw::files::PrintableName(info->type));
    return;
  }
  if (*puzzleType == PuzzleType::Featured) {
    // The shuffle is done in the shared catalogue, so coming back to this category finds the same
    // order. The limit below belongs to the page and is therefore set every time, outside the
    // flag.
    if (ShouldRandomizeFeaturePuzzles) {
      std::random_device seed;
      std::mt19937 random(seed());
      std::shuffle(info->puzzles.begin(), info->puzzles.end(), random);
      ShouldRandomizeFeaturePuzzles = false;
    }
    maxNumberOfPuzzlesToShow = NUMBER_OF_FEATURED_PUZZLES;
    return;
  }
  if (*puzzleType == PuzzleType::Racer) {
    // Replaces the template's grid of two columns with a single column of wide cells.
    if (sw::Object* section = thumbnailsSection.get()) {
      if (auto* grid = section->GetComponent<sw::GridLayoutGroup>()) {
        grid->constraint = sw::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 1;
        grid->cellSize = {RACER_CELL_WIDTH, RACER_CELL_HEIGHT};
      }
    }
    return;
  }
  if (info->name == CategoriesManager::SEASONAL_CATEGORY && ShouldOrderSeasonalPuzzles) {
    if (!ApplySeasonalOrder(info->puzzles, CurrentSeason())) {
      sw::Log::Info("Seasonal category: an entry names no season; the catalogue order stays");
    }
    // Cleared even when the order was refused, so later pages neither try nor log it again.
    ShouldOrderSeasonalPuzzles = false;
  }
}

void MenuCategoryPage::Start() {
  sw::Ref<MenuCategoryPage> self(this);
  // Every page hears every press, and UnloadPage decides by index whether this one goes. The
  // lambda holds a Ref, so a call after the page is gone does nothing.
  NavigationBarButton::onNavigationButtonClicked.Add(this, [self](int32_t index) {
    if (MenuCategoryPage* p = self.get()) p->UnloadPage(index);
  });
  if (sw::Object* lock = lockSection.get())
    lock->SetActive(pageIndex >= ProgressionUtils::UnlockedCategories());
  LoadPage();
}

// Call it once per page: Populate adds to thumbnails without clearing them. Attempts count from 1,
// so MAX_POPULATE_ATTEMPTS is the number of tries in all.
void MenuCategoryPage::LoadPage() {
  StartRoutine(Populate(1));
}

// Each failure leaves through co_return with loaded_ still false and no event raised, so listeners
// hear only of pages that were really filled.
sw::Routine MenuCategoryPage::Populate(int attempt) {
  // Only this page's own bundle from an earlier attempt: other screens' bundles stay open.
  CloseThumbnailBundle();
  CategoryInfo* info = categoryInfo();
  if (!info || !puzzleType) {
    sw::Log::Error("brask error: category {} cannot be shown", pageIndex);
    co_return;
  }
  // The uid becomes part of a path in the package, so it is checked before the path is built.
  if (!DownloadUtils::IsPlainId(info->uid)) {
    sw::Log::Error("brask error: category {} names its thumbnails '{}', which is not a plain name", pageIndex,
                   sw::files::PrintableName(info->uid));
    co_return;
  }
  auto request = sw::BundleRequest::Start(DownloadUtils::GetThumbnailsPathInPackage(info->uid));
  co_await request->Wait();
  // Bytes that did not arrive are not asked for again. Only bytes that arrived but did not open
  // lead to another try, one frame later.
  if (!request->TransferSucceeded()) {
    sw::Log::Error("brask error: {}", request->Error());
    co_return;
  }
  if (!request->Succeeded()) {
    if (attempt >= MAX_POPULATE_ATTEMPTS) {
      sw::Log::Error("brask error: the thumbnails of category {} do not open: {}", pageIndex,
                     request->Error());
      co_return;
    }
    co_await sw::NextFrame{};
    co_await Populate(attempt + 1);
    co_return;
  }
  // Kept in the member so that CloseThumbnailBundle can release it when the page goes.
  thumbnailBundle = request->bundle();
  sw::Log::Info("Thumbnails: {}", thumbnailBundle->name());
  auto sprites = thumbnailBundle->LoadAllSprites();
  if (!sprites) {
    sw::Log::Error("brask error: {}", sprites.error());
    co_return;
  }
  // The catalogue may change under us (the next page's set-up): read it again.
  info = categoryInfo();
  if (!info) co_return;
  ThumbnailFactory* factory = ThumbnailFactory::GetInstance();
  int32_t played = 0, shown = 0;
  // A copy, so the loop's entries stay valid whatever the calls inside it do to the catalogue.
  const std::vector<PuzzleEntry> entries = info->puzzles;
  for (const PuzzleEntry& entry : entries) {
    const std::string& id = entry.app_uid;
    // Takes the first sprite whose name contains the id. An empty id must be ruled out, because
    // find would report it in every name.
    auto match = std::find_if(sprites->begin(), sprites->end(), [&](const auto& s) {
      return !id.empty() && s->name().find(id) != std::string::npos;
    });
    // An entry without a picture is skipped and does not count as shown: of 14 featured puzzles
    // with 3 pictures missing, the page shows 10 of the remaining 11.
    if (match == sprites->end()) continue;
    Thumbnail* thumbnail =
        factory ? factory->GetThumbnail(*match, entry.url, *puzzleType, id, pageIndex) : nullptr;
    if (!thumbnail) continue;
    thumbnail->object()->SetName("Thumbnail_" + id);
    thumbnail->object()->SetParent(thumbnailsSection.get(), false);
    thumbnail->transform().SetLocalScale({1, 1, 1});
    thumbnails.emplace_back(thumbnail);
    if (thumbnail->IsPlayed()) ++played;
    ++shown;
    // A limit of 0 means no limit.
    if (maxNumberOfPuzzlesToShow > 0 && shown == maxNumberOfPuzzlesToShow) break;
  }
  // Laid out before the events, so their listeners find the thumbnails in their final places.
  if (sw::Object* section = thumbnailsSection.get())
    sw::LayoutRebuilder::ForceRebuildLayoutImmediate(section);
  // Set before the events, so a listener that asks isLoaded gets true.
  loaded_ = true;
  onPageLoaded.Invoke();
  onScoreReady.Invoke(played, shown);
  co_await CheckDownloadedPuzzles();
}

// Looks for each puzzle in the starter pack first and then in the documents folder, and sets the
// badge only when neither has it. It walks a copy of the list, since the page may change during
// the waits.
sw::Routine MenuCategoryPage::CheckDownloadedPuzzles() {
  const std::vector<sw::Ref<Thumbnail>> list = thumbnails;
  for (const sw::Ref<Thumbnail>& ref : list) {
    // A puzzle is being opened: its bundle is the loader's now.
    if (BundleLoader::instance) break;
    Thumbnail* t = ref.get();
    if (!t || t->IsUnavailable()) continue;
    // Type and id are copied here because t may not be used after a co_await: the thumbnail can be
    // gone by then.
    const PuzzleType type = t->type;
    const PuzzleId id = t->id;
    // Another page's check (the page being left, in the same frames) may have
    // held this bundle open when the bytes arrived, and may have let go of it
    // since: bytes that were read and open as a bundle (or whose bundle is still
    // open under its name) are on the device all the same.
    const std::string name = DownloadUtils::BundleFileName(type, id);
    const auto onDevice = [&name](const sw::BundleRequest& request) {
      if (request.Succeeded()) return true;
      if (!request.TransferSucceeded()) return false;
      if (sw::Bundle::FindOpen(name)) return true;
      // The last resort is a trial opening of the bytes; a bundle opened this way is released at
      // once.
      auto reopened = sw::Bundle::OpenFromMemory(request.bytes());
      if (!reopened) return false;
      reopened.value()->Release(false);
      return true;
    };
    // The starter pack's manifest names every bundle the pack holds: asking it
    // reads no bundle (in the browser a read of the pack is a download of the
    // whole puzzle). Without a readable manifest the pack itself is asked.
    bool found = CacheUtils::GetHashForBundle(name).ok();
    // When a manifest is there but does not name the bundle, the pack is not asked and the search
    // goes on in the documents folder.
    if (!found && !CacheUtils::manifest) {
      auto request = sw::BundleRequest::Start(DownloadUtils::GetPuzzlePathInPackage(type, id));
      co_await request->Wait();
      found = onDevice(*request);
      // Only a check: the bundle goes at once, so the puzzle can open it.
      if (request->bundle()) request->bundle()->Release(false);
    }
    if (!found) {
      const std::string documents = DownloadUtils::GetPuzzleInDocuments(type, id);
      if (sw::files::FileExists(documents)) {
        auto request = sw::BundleRequest::Start("file://" + documents);
        co_await request->Wait();
        found = onDevice(*request);
        if (request->bundle()) request->bundle()->Release(false);
      }
    }
    if (!found) {
      // Asked through the ref again, because the page may have been left during the waits.
      if (Thumbnail* still = ref.get()) still->SetDownloadableState(true);
    }
  }
  // Also reached when the loop broke off for a puzzle being opened, so it says that the pass is
  // over, not that each thumbnail was looked at.
  checked_ = true;
}

// May be called repeatedly: the reset makes the next call do nothing, as when OnDestroy follows
// UnloadPage. The loaded() test skips a bundle that is already closed.
void MenuCategoryPage::CloseThumbnailBundle() {
  if (thumbnailBundle && thumbnailBundle->loaded()) thumbnailBundle->Release(true);
  thumbnailBundle.reset();
}

void MenuCategoryPage::UnloadPage(int32_t index) {
  // A press on this page's own category keeps it.
  if (index == pageIndex) return;
  if (sw::Object* section = thumbnailsSection.get()) {
    if (auto* grid = section->GetComponent<sw::GridLayoutGroup>()) grid->SetEnabled(false);
  }
  CloseThumbnailBundle();
  sw::Object::Destroy(object());
}

void MenuCategoryPage::AnswerLockedTap() {
  Audio::SoundManager::Play(Audio::Sounds::LockedPage);
  sw::Object* padlock = lockPadlock.get();
  if (!padlock) return;
  sw::Tweens::Complete(padlock);  // a second tap starts the shake again from rest
  sw::Tweens::PunchRotation(padlock, 16, 0.5, 8, 0.6);
}

// Covers a page that is destroyed by something other than UnloadPage.
void MenuCategoryPage::OnDestroy() {
  CloseThumbnailBundle();
}

// The key has to be taken before the first Refresh, which overwrites the label's text with the
// finished sentence. A key that is already set is kept.
void CategoryLock::Awake() {
  if (sw::Text* text = label.get(); text && singularLocalizationKey.empty())
    singularLocalizationKey = text->text();
}

// Puzzles may have been played since the strip was last shown, so the count is worked out again.
void CategoryLock::OnEnable() {
  Refresh();
}

void CategoryLock::Refresh() {
  const int32_t next = ProgressionUtils::PuzzlesToUnlock();
  const int32_t count = pageIndex < 0 ? next : ProgressionUtils::PuzzlesToOpen(pageIndex);
  if (sw::Text* text = label.get()) {
    text->SetText(
        LocalizationHelper::GetLocalizedStringWithPlaceholder(KeyFor(count), std::to_string(count)));
  }
  sw::Object* row = marks.get();
  if (!row) return;
  // Each old mark is detached before it is destroyed, so childCount falls on every pass and the
  // loop ends even if the destruction itself comes later.
  while (row->childCount() > 0) {
    sw::Object* old = row->child(row->childCount() - 1);
    old->SetParent(nullptr, false);
    sw::Object::Destroy(old);
  }
  // Filled marks: the puzzles already played towards the next category.
  const int32_t done = std::max<int32_t>(0, ProgressionUtils::GetNewPuzzlesToUnlock() - next);
  // Compares before adding, so a huge count cannot overflow. With done = 3, count = 2 gives 5
  // marks, while count = 18 exceeds 17 and gives 21, which stands for too many.
  const int32_t total = count > MAX_MARKS - done ? MAX_MARKS + 1 : count + done;
  // Beyond a row of MAX_MARKS they would be specks: the sentence alone tells how far it is.
  if (count <= 0 || total > MAX_MARKS) return;
  // The marks' pictures have room for their shadow around the piece: a 92-unit mark shows a 61-unit piece.
  constexpr float kSpacing = 4, kLargest = 92;
  // A row that has not been laid out yet has no width, so a fixed one stands in.
  const float room = row->transform().rect().width > 0 ? row->transform().rect().width : 740;
  // In a room of 740, 5 marks could be 144.8 wide and are held to 92, while 20 marks get (740 -
  // 76) / 20 = 33.2. total is at least 1 here, so the division is sound.
  const float side =
      std::min(kLargest, (room - kSpacing * static_cast<float>(total - 1)) / static_cast<float>(total));
  for (int32_t i = 0; i < total; ++i) {
    // Filled marks come first: with total = 5 and count = 2, marks 0 to 2 are filled and 3 and 4
    // are empty.
    const bool played = i < total - count;
    sw::Object* mark = sw::Object::CreateRect(played ? "PuzzleMarkOn" : "PuzzleMarkOff", row);
    mark->transform().SetSizeDelta({side, side});
    auto* image = mark->AddComponent<sw::Image>();
    image->raycastTarget = false;
    if (auto sprite = PuzzleArt::UiSprite(played ? MARK_ON : MARK_OFF)) image->SetSprite(std::move(sprite));
  }
}

}  // namespace sprig
