#pragma once
// The main menu ("_Scenes/NewMenu"). Its scrolled content holds the top bar
// (settings button and logo), the navigation bar of category buttons, the
// title bar and the page of the current category; exactly one page exists at
// a time. The controller decides which category shows when the menu opens
// (the newest one after an unlock, else the one shown last), makes the page
// when a category button is pressed, keeps the navigation bar on screen when
// the view scrolls up, fades the top-bar buttons, and plays the padlock's
// unlock animation when a category has just opened.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sw {
class Image;
class KeyframeAnimation;
class Object;
class ScrollRect;
}  // namespace sw

namespace sprig {

class CategoryLock;
class MenuPage;
class TitleBar;

class MenuController : public sw::Component, public ParentGateDelegate {
 public:
  static constexpr const char* SCENE_NAME = "_Scenes/NewMenu";
  static constexpr const char* PARENT_PAGE_SCENE_NAME = "_Scenes/ParentPage";
  static constexpr int32_t OLD_USERS_UNLOCKED_CONTENT_THRESHOLD = 1;
  static constexpr float BUTTONS_FADE_DURATION = 0.2f;
  static constexpr int32_t MAX_CATEGORIES_FOR_OLD_USERS = 15;
  static constexpr const char* UNLOCK_TIMELINE_ID = "WorldUnlock";
  static constexpr std::array<const char*, 5> pageColors{"#00AEEF", "#FAA61A", "#F64BB0", "#72BF44",
                                                         "#EB5E2A"};

  const char* kind() const override { return "MenuController"; }
  void Dump(sw::DumpFields& out) const override;

  static int32_t CurrentPageIndex();
  static void SetCurrentPageIndex(int32_t index);
  // The first read answers SHOULD_PROMPT_UPDATE_POPUP_TAG once and marks the question asked.
  static bool ShouldPromptUpdatePopup();
  static void SetShouldPromptUpdatePopup(bool value);
  static sw::Color GetColor(int32_t pageIndex);

  // --- set in the scene
  sw::Ref<sw::Object> progressivePlayBar;
  sw::Ref<CategoryLock> categoryLock;  // the strip's sentence and marks
  sw::Ref<sw::Object> padlockDarkOverlay;
  sw::Ref<sw::KeyframeAnimation> padlockAnimation;
  sw::Ref<sw::Object> navigationBarContainer;
  sw::Ref<sw::Object> navigationBar;
  sw::Ref<sw::Object> topBar;
  sw::Ref<sw::Object> scrollRectBoundary;
  sw::Ref<sw::Object> screenContainer;
  sw::Ref<sw::Object> pageContainer;
  sw::Ref<sw::Object> hideButtonsLine;
  sw::Ref<sw::Object> scrollRectContent;
  sw::Ref<sw::ScrollRect> scrollRect;
  sw::Ref<TitleBar> titleBar;
  sw::Ref<sw::Image> settingsButton;
  sw::Ref<sw::Image> parentsButton;
  sw::Ref<sw::Image> larkmoorLogo;
  std::string categoryPageTemplate;

  sw::Ref<MenuPage> page;
  sw::Vec3 currentScrollRectContentAnchoredPosition{};

  void OnNavigationButtonPressed(int32_t pageIndex);
  void OnPageLoaded();
  void SettingsButtonCallback();
  // The parents' button: the parental gate first, then the parents' page.
  void ParentPageButtonCallback();
  void OnKonamiEntered();

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "main_menu"; }
  // The unlock animation is running.
  bool isUnlocking() const { return unlocking_; }
  // Builds again what shows progress (the page's thumbnails, the category
  // buttons and their crowns, the title bar's count), as after an account change.
  void RebuildProgress();
  // The controller has started: pages are made and the navigation event is heard.
  bool isListening() const { return listening_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  sw::Routine ResetScroll();
  void PlayUnlockAnimation();
  // Height of the scrolled content above the page, and the page's own height.
  void FitContentToPage();

  bool unlocking_ = false;
  bool listening_ = false;
  bool rebuildPending_ = false;
  float buttonsTargetAlpha_ = 1;
};

}  // namespace sprig
