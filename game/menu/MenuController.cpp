/*
 * Runs the main menu around a page index kept in the player prefs, which therefore outlives the
 * scene. Awake brings that index into the range of unlocked categories, and Start shows its page
 * and subscribes to the navigation buttons, the page-loaded event and score changes. A press goes
 * through OnNavigationButtonPressed, which makes the page; once that page reports itself loaded,
 * the content is resized and the scroll position set. Update watches how far the view has scrolled
 * to move the navigation bar and fade the buttons, and carries out a requested rebuild when no
 * unlock animation is running.
 */
#include "game/menu/MenuController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyframeAnimation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/SoundManager.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/ParentGateManager.h"
#include "game/menu/MenuPage.h"
#include "game/menu/NavigationBar.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

// A missing catalogue counts as empty, which OnNavigationButtonPressed takes as a reason to make
// no page.
int32_t CategoryCount() {
  const std::vector<CategoryInfo>* catalogue = CategoriesManager::Catalogue();
  return catalogue ? static_cast<int32_t>(catalogue->size()) : 0;
}

}  // namespace

int32_t MenuController::CurrentPageIndex() {
  return CustomPlayerPrefs::GetInt(PrefKeys::CURRENT_PAGE_INDEX_TAG, 0);
}

void MenuController::SetCurrentPageIndex(int32_t index) {
  CustomPlayerPrefs::SetInt(PrefKeys::CURRENT_PAGE_INDEX_TAG, index);
}

bool MenuController::ShouldPromptUpdatePopup() {
  if (CustomPlayerPrefs::GetBool(PrefKeys::IS_UPDATE_POPUP_SEEN_TAG, false)) return false;
  // Marked as seen whatever the answer turns out to be, so a first call that returns false uses up
  // the question as well.
  CustomPlayerPrefs::SetBool(PrefKeys::IS_UPDATE_POPUP_SEEN_TAG, true);
  return CustomPlayerPrefs::GetBool(PrefKeys::SHOULD_PROMPT_UPDATE_POPUP_TAG, false);
}

void MenuController::SetShouldPromptUpdatePopup(bool value) {
  CustomPlayerPrefs::SetBool(PrefKeys::SHOULD_PROMPT_UPDATE_POPUP_TAG, value);
}

// Colours repeat every five pages. The remainder of a negative number is negative in C++, hence
// the second step: -1 gives -1, then 4, the last colour; 7 gives 2.
sw::Color MenuController::GetColor(int32_t pageIndex) {
  const int32_t i = ((pageIndex % 5) + 5) % 5;
  const std::string hex = pageColors[static_cast<size_t>(i)];
  // The leading # is dropped before the rest is read as hexadecimal: "#FAA61A" becomes 0xFAA61A.
  return sw::Color::Hex(static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
}

void MenuController::Dump(sw::DumpFields& out) const {
  out.Add("currentPageIndex", CurrentPageIndex());
  out.Add("unlocking", unlocking_);
}

// Unlocking comes first, because the index is then checked against the number of unlocked
// categories. With no catalogue it only logs an error and goes on with a count of 0.
void MenuController::Awake() {
  CategoriesManager& categories = CategoriesManager::GetOrCreate();
  if (!categories.categoriesInfo) sw::Log::Error("brask error: no catalogue; the menu has no pages");
  const int32_t count = CategoryCount();
  sw::Log::Info("brask categoriesInfo.Count {}", count);
  const int32_t lastWorldUnlocked = CustomPlayerPrefs::GetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, 0);
  if (CustomGlobals::Configuration::DEBUG_GetWorldsLockStatus()) {
    ProgressionUtils::UnlockAll(count);
  } else if (lastWorldUnlocked >= OLD_USERS_UNLOCKED_CONTENT_THRESHOLD) {
    // A player of the earlier world-based catalogue starts with up to 15 categories open, once.
    ProgressionUtils::UnlockAll(std::min(count, MAX_CATEGORIES_FOR_OLD_USERS));
    // Back to 0, below the threshold of 1, so the next start of the menu does not come through
    // here again.
    CustomPlayerPrefs::SetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, 0);
  }
  // The newest category is the last unlocked one: with 4 unlocked the index is 3. The flag is only
  // read here; Start still needs it for the animation and clears it.
  if (ProgressionUtils::ShouldUnlockCategory())
    SetCurrentPageIndex(ProgressionUtils::UnlockedCategories() - 1);
  if (CurrentPageIndex() >= ProgressionUtils::UnlockedCategories() || CurrentPageIndex() < 0)
    SetCurrentPageIndex(0);
}

void MenuController::Start() {
  if (ShouldPromptUpdatePopup()) {
    GenericPopupController::Open("updatePopUpTitle", "updatePopUpMessage", "updatePopUpCta", 1000, 1500,
                                 Orientation::PORTRAIT);
    CustomPlayerPrefs::SetInt(PrefKeys::CURRENT_WORLD_INDEX_TAG, 0);
  }
  if (ProgressionUtils::ShouldUnlockCategory()) {
    // Cleared before the animation starts, so opening the menu again does not replay it.
    ProgressionUtils::SetShouldUnlockCategory(false);
    OnNavigationButtonPressed(CurrentPageIndex());
    PlayUnlockAnimation();
  } else {
    if (sw::Object* overlay = padlockDarkOverlay.get()) overlay->SetActive(false);
    OnNavigationButtonPressed(CurrentPageIndex());
  }
  sw::Ref<MenuController> self(this);
  NavigationBarButton::onNavigationButtonClicked.Add(this, [self](int32_t index) {
    if (MenuController* m = self.get()) m->OnNavigationButtonPressed(index);
  });
  MenuPage::onPageLoaded.Add(this, [self] {
    if (MenuController* m = self.get()) m->OnPageLoaded();
  });
  // A logout, a login or the new account's scores arriving behind the menu: built again in the next frame.
  StarSystemManager::onScoresChanged.Add(this, [self] {
    // Only a mark is set here; Update does the work, and several changes within one frame cost a
    // single rebuild.
    if (MenuController* m = self.get()) m->rebuildPending_ = true;
  });
  // Returns at once if the page on show already has this index.
  OnNavigationButtonPressed(CurrentPageIndex());
  // Set last, so whoever sees isListening() true can rely on the subscriptions above.
  listening_ = true;
}

void MenuController::RebuildProgress() {
  rebuildPending_ = false;
  // The new account may have fewer categories unlocked than the stored index needs.
  if (CurrentPageIndex() >= ProgressionUtils::UnlockedCategories() || CurrentPageIndex() < 0)
    SetCurrentPageIndex(0);
  if (MenuPage* current = page.get()) sw::Object::Destroy(current->object());
  // Without this the call below could find the old page with the same index and return without
  // making a new one.
  page.reset();
  OnNavigationButtonPressed(CurrentPageIndex());
  if (sw::Object* bar = navigationBar.get())
    if (auto* buttons = bar->GetComponent<NavigationBarController>()) buttons->Rebuild();
}

void MenuController::PlayUnlockAnimation() {
  sw::KeyframeAnimation* padlock = padlockAnimation.get();
  sw::Object* overlay = padlockDarkOverlay.get();
  // With no padlock there is nothing to wait for: the overlay goes away and unlocking_ stays
  // false, so rebuilds are not held up.
  if (!padlock) {
    if (overlay) overlay->SetActive(false);
    return;
  }
  if (overlay) overlay->SetActive(true);
  // Holds back RebuildProgress until the padlock's own animation completes, which is later than
  // the end of the tween sequence below.
  unlocking_ = true;
  padlock->Initialize();
  sw::Ref<MenuController> self(this);
  sw::Ref<sw::KeyframeAnimation> lock(padlock);
  padlock->onComplete.Add(this, [self](const std::string&) {
    MenuController* m = self.get();
    if (!m) return;
    if (sw::Object* o = m->padlockDarkOverlay.get()) o->SetActive(false);
    m->unlocking_ = false;
  });
  // To the middle of the screen (the overlay covers it), elastically.
  const sw::Vec3 middle = overlay ? overlay->transform().position() : sw::Vec3{0, 0, 0};
  // One second of waiting and one of movement, so the sound and the padlock's animation start two
  // seconds in.
  sw::Tweens::Sequence()
      .AppendInterval(1)
      .Append(sw::Tweens::Move(padlock->object(), middle, 1).SetEase(sw::Ease::OutElastic, 0.1, 1))
      .AppendCallback([lock] {
        Audio::SoundManager::Play("Puzzle Race Reveal");
        if (sw::KeyframeAnimation* l = lock.get()) l->Play("animation", 0, false);
      })
      .SetId(std::string(UNLOCK_TIMELINE_ID));
}

void MenuController::OnNavigationButtonPressed(int32_t pageIndex) {
  if (MenuPage* current = page.get(); current && current->pageIndex == pageIndex) return;
  if (sw::Object* bar = progressivePlayBar.get()) {
    // A locked category still gets its page; the lock only decides whether the strip is shown.
    const bool locked = pageIndex >= ProgressionUtils::UnlockedCategories();
    CategoryLock* lock = categoryLock.get();
    // Given before the strip is activated, so it already knows its page when it appears.
    if (lock) lock->pageIndex = pageIndex;
    bar->SetActive(locked);
    // From one locked page to another the strip stays shown: it tells this page's count.
    if (lock && locked) lock->Refresh();
  }
  // Remembers where the view stood, because ResetScroll first jumps to the top and may have to
  // come back to this place.
  if (sw::Object* content = scrollRectContent.get()) {
    const sw::Vec2 a = content->transform().anchoredPosition();
    currentScrollRectContentAnchoredPosition = {a.x, a.y, 0};
  }
  TitleBar* title = titleBar.get();
  if (title) {
    title->SetColor(GetColor(pageIndex));
    title->HideScore();
  }
  const int32_t count = CategoryCount();
  if (count == 0) return;
  pageIndex = std::clamp(pageIndex, 0, count - 1);
  if (title) title->SetTitle((*CategoriesManager::Catalogue())[static_cast<size_t>(pageIndex)].name);
  MenuCategoryPage* created = MenuCategoryPage::Create(categoryPageTemplate, pageIndex);
  if (!created) return;
  created->object()->SetParent(pageContainer.get(), false);
  created->transform().SetLocalScale({1, 1, 1});
  page = created;
  // Stored only once the page exists, and after clamping: with 9 categories, a request for 12
  // stores 8. If no page was made, the old index stays.
  SetCurrentPageIndex(pageIndex);
}

void MenuController::OnPageLoaded() {
  FitContentToPage();
  StartRoutine(ResetScroll());
}

void MenuController::FitContentToPage() {
  sw::Object* content = scrollRectContent.get();
  sw::Object* container = pageContainer.get();
  MenuPage* current = page.get();
  if (!content || !container || !current) return;
  auto* categoryPage = dynamic_cast<MenuCategoryPage*>(current);
  sw::Object* section = categoryPage ? categoryPage->thumbnailsSection.get() : nullptr;
  const float pageHeight = section ? sw::LayoutUtility::GetPreferredSize(section, 1) : 0;
  current->transform().SetSizeDelta({current->transform().sizeDelta().x, pageHeight});
  container->transform().SetSizeDelta({container->transform().sizeDelta().x, pageHeight});
  // The container hangs below the top of the content, so its y is negative. At -900 with a page
  // 2000 high, the content becomes 900 + 2000 + 80 = 2980 high. As the position is read and not
  // fixed, the shift made for the banner row is counted too.
  const float top = -container->transform().anchoredPosition().y;
  content->transform().SetSizeDelta({content->transform().sizeDelta().x, top + pageHeight + 80});
  // Done at once, so that ResetScroll, started right after this, works with the new height.
  sw::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

sw::Routine MenuController::ResetScroll() {
  sw::ScrollRect* scroll = scrollRect.get();
  if (!scroll) co_return;
  scroll->SetVerticalNormalizedPosition(1);
  co_await sw::EndOfFrame{};
  // The references are read again after the wait, as the objects may have been destroyed in the
  // meantime.
  sw::Object* content = scrollRectContent.get();
  sw::Object* bar = navigationBar.get();
  if (!content || !scrollRect.get()) co_return;
  if (bar && screenContainer && bar->parent() == screenContainer.get()) {
    // The bar sticks: the new page starts right under it.
    const float pageTop = pageContainer ? -pageContainer->transform().anchoredPosition().y : 0;
    const float barHeight = bar->transform().rect().height;
    const float titleHeight = titleBar ? titleBar->transform().rect().height : 0;
    const sw::Vec2 a = content->transform().anchoredPosition();
    // A larger y scrolls further down. With the page at 1500, a bar of 200 and a title of 150, y
    // is 1150, which leaves 350 above the page for the two.
    content->transform().SetAnchoredPosition({a.x, pageTop - barHeight - titleHeight});
  } else {
    content->transform().SetAnchoredPosition(
        {currentScrollRectContentAnchoredPosition.x, currentScrollRectContentAnchoredPosition.y});
  }
  // Drops any speed left from a fling, which would carry the view away from the position just set.
  scroll->StopMovement();
}

void MenuController::Update() {
  if (rebuildPending_ && !unlocking_) RebuildProgress();
  sw::Object* top = topBar.get();
  if (!top) return;
  const float topY = top->transform().position().y;
  sw::Object* bar = navigationBar.get();
  if (bar && scrollRectBoundary && screenContainer && navigationBarContainer) {
    const float boundaryY = scrollRectBoundary->transform().position().y;
    // The top bar scrolls with the content, so its height against the fixed boundary tells how far
    // the view has moved.
    sw::Object* home = topY > boundaryY ? screenContainer.get() : navigationBarContainer.get();
    // The parent is changed only when the bar crosses the line, not in each frame.
    if (bar->parent() != home) {
      bar->SetParent(home, false);
      bar->transform().SetAnchoredPosition({0, 0});
    }
  }
  if (hideButtonsLine) {
    const float alpha = topY > hideButtonsLine->transform().position().y ? 0.0f : 1.0f;
    // A fade starts only when the target changes; otherwise a new tween would begin in every
    // frame.
    if (alpha != buttonsTargetAlpha_) {
      buttonsTargetAlpha_ = alpha;
      for (sw::Image* image : {settingsButton.get(), parentsButton.get(), larkmoorLogo.get()}) {
        if (image) sw::DOFade(image, alpha, BUTTONS_FADE_DURATION);
      }
    }
  }
}

void MenuController::SettingsButtonCallback() {
  Audio::SoundManager::Play("Nav Buttons");
  const std::string settings = "_Scenes/Settings";
  if (!sw::SceneManager::IsRegistered(settings)) {
    sw::Log::Info("Menu: no settings scene in this build");
    return;
  }
  // Loaded on top of the menu, which stays in place beneath it.
  sw::SceneManager::LoadScene(settings, sw::LoadSceneMode::Additive);
}

void MenuController::ParentPageButtonCallback() {
  Audio::SoundManager::Play("Nav Buttons");
  // Nothing is loaded here: the gate answers through OnParentGateSuccess.
  ParentGateManager::OpenGate(*this);
}

void MenuController::OnParentGateSuccess() {
  const std::string parentPage = PARENT_PAGE_SCENE_NAME;
  if (!sw::SceneManager::IsRegistered(parentPage)) {
    sw::Log::Info("Menu: no parents' page in this build");
    return;
  }
  sw::SceneManager::LoadScene(parentPage);
}

void MenuController::OnKonamiEntered() {
  const std::string room = "_Scenes/SecretRoom";
  if (!sw::SceneManager::IsRegistered(room)) return;
  sw::SceneManager::LoadSceneAsync(room);
}

}  // namespace sprig
