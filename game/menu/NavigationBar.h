#pragma once
// The menu's row of category buttons and the title bar above the page.
//
// NavigationBarButton raises the menu-wide navigation event with its category
// index; the menu controller, the current page and the bar itself listen. The
// bar holds the unlocked categories and the next locked one, highlights the
// chosen button and scrolls so that it and a neighbour are visible. The title
// bar shows the category's name in its colour and "played/shown" with a check
// mark once every shown puzzle is played.
//
// The bar also carries older per-kind star records over to the per-puzzle
// records and uploads them through the API client (ApiManager::PostLegacyScores).
// The carried-over records are stored and saved before anything is sent, and
// the older records are never removed: a crash in the middle re-does only what
// was not yet stored, never sends a record twice and never loses one (what a
// crash kept from being sent reaches the backend with the next score merge).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Image;
class Object;
class Text;
}  // namespace sw

namespace sprig {

using OnNavigationButtonClicked = sw::Event<int32_t>;

class NavigationBarButton : public sw::Component {
 public:
  static constexpr const char* TEMPLATE_NAME = "NavigationBarButton";
  static constexpr const char* IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG =
      "IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG";

  const char* kind() const override { return "NavigationBarButton"; }

  static inline OnNavigationButtonClicked onNavigationButtonClicked;
  static bool IsDownloadExplainationPopupShown();
  static void SetDownloadExplainationPopupShown(bool shown);

  sw::Ref<sw::Text> label;
  // The theme's picture beside the word, so a child who cannot read picks by
  // picture; hidden (the word takes the whole button) for a category without one.
  sw::Ref<sw::Image> icon;
  static constexpr float WORD_LEFT = 50,
                         WORD_LEFT_BESIDE_PICTURE = 130;  // the word's left edge in the button
  sw::Ref<sw::Image> background;
  sw::Ref<sw::Object> shadow;
  sw::Ref<sw::Object> crownOn, crownOff;
  int32_t categoryIndex = 0;
  bool isCompleted = false;
  bool isHighlighted = false;
  sw::Color colorText = sw::Color::White();
  sw::Color colorTextHighlighted = sw::Color::White();
  sw::Color deselectedColor = sw::Color::Hex(0xB8C4D6);
  sw::Color selectedColor = sw::Color::White();
  std::string categoryName;

  static NavigationBarButton* Create(const std::string& templateName, sw::Color color, int32_t index,
                                     const std::string& pageName);
  void Init(sw::Color color, int32_t index, const std::string& name);
  void GoToPage();
  // Widens the button (up to MAX_WIDTH) so that its label fits on one line at its largest
  // size: a long name in the player's language ("Animales marinos") is not squeezed into two
  // tiny lines. Returns the width.
  float FitWidthToLabel();
  static constexpr float MAX_WIDTH = 620;
  void SetHighlightState(bool highlight);
  void SetCrownState(bool completed) { isCompleted = completed; }
};

class NavigationBarController : public sw::Component {
 public:
  static constexpr float AUTOMATIC_SCROLL_DURATION = 0.2f;
  // Room before the first button and after the last, and between buttons.
  static constexpr float BUTTON_MARGIN = 24;
  static constexpr float BUTTON_SPACING = 16;

  const char* kind() const override { return "NavigationBarController"; }

  // Sends carried-over star records to the backend; by default the API client's
  // PostLegacyScores on its own object (tests may put their own here).
  static inline std::function<void(const std::map<std::string, int32_t>&)> scoresSender;

  // The carry-over for one category: every entry with an older record (> 0) of
  // `kind` and no current record gets the older one as its current record, and
  // lands in `migrated`. Returns how many entries have a record afterwards.
  static size_t MigrateLegacyScores(PuzzleType kind, const std::vector<PuzzleEntry>& puzzles,
                                    std::map<std::string, int32_t>& migrated);
  // The list position of `pageIndex`, clamped into the buttons (0 without buttons).
  size_t ClampedPosition(int32_t pageIndex) const;

  std::string navigationBarButtonTemplate = NavigationBarButton::TEMPLATE_NAME;
  sw::Ref<sw::Object> scrollRectContent;
  sw::Ref<sw::Object> scrollRect;
  std::vector<sw::Ref<NavigationBarButton>> buttons;
  int32_t previousPageIndex = 0;

  // Highlights the button of `pageIndex` and scrolls it and a neighbour into view; a
  // category beyond the row (the seasonal banner's) leaves every button plain.
  void HighlightButton(int32_t pageIndex);
  bool ScrollTo(NavigationBarButton* button, bool withAnimation);
  NavigationBarButton* ButtonFor(int32_t index) const;
  // Makes the buttons again, as the bar starts (after an account change: other
  // categories are open, other crowns earned).
  void Rebuild();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  sw::Routine Build();
};

class TitleBar : public sw::Component {
 public:
  const char* kind() const override { return "TitleBar"; }

  sw::Ref<sw::Object> checkmark;
  sw::Ref<sw::Text> title;
  sw::Ref<sw::Text> scoreTextPart1;
  sw::Ref<sw::Text> scoreTextPart2;
  sw::Ref<sw::Image> background;
  sw::Color color = sw::Color::White();

  void SetColor(sw::Color c);
  void SetTitle(const std::string& categoryName);
  void SetScore(int32_t playedPuzzles, int32_t totalPuzzles);
  void HideScore();
  void SetCheckmarkVisible(bool isVisible);

 protected:
  void Start() override;
};

}  // namespace sprig
