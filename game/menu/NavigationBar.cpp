/*
 * Fills a scrollable row with category buttons and keeps one of them highlighted and in view.
 * Starting the bar subscribes it to the static navigation event and runs a build routine, which
 * creates the buttons, carries older scores over category by category, hands the carried scores
 * on, and finally scrolls to the current page. A tap raises the event with the button's category
 * index, and the bar answers by recolouring the row and scrolling. The title bar is independent of
 * the row and takes its score from the page's score event.
 */
#include "game/menu/NavigationBar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Graphic.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/api/ApiManager.h"
#include "game/audio/SoundManager.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PuzzleType.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/PuzzleArt.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuPage.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {

bool NavigationBarButton::IsDownloadExplainationPopupShown() {
  return CustomPlayerPrefs::GetBool(IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG, false);
}

void NavigationBarButton::SetDownloadExplainationPopupShown(bool shown) {
  CustomPlayerPrefs::SetBool(IS_DOWNLOAD_EXPLAINATION_POPUP_SHOWN_TAG, shown);
}

// Returns null when the template can't be instantiated or lacks this component; in the second case
// the stray object is destroyed first, so a failed call leaves nothing behind.
NavigationBarButton* NavigationBarButton::Create(const std::string& templateName, sw::Color color,
                                                 int32_t index, const std::string& pageName) {
  sw::Object* root = sw::Prefabs::Instantiate(templateName);
  NavigationBarButton* button = root ? root->GetComponent<NavigationBarButton>() : nullptr;
  if (!button) {
    if (root) sw::Object::Destroy(root);
    return nullptr;
  }
  button->Init(color, index, pageName);
  return button;
}

void NavigationBarButton::Init(sw::Color color, int32_t index, const std::string& name) {
  categoryIndex = index;
  categoryName = name;
  selectedColor = color;
  object()->SetName("NavigationButton" + std::to_string(index));
  SetHighlightState(false);
  if (sw::Text* text = label.get()) text->SetText(CategoriesUtils::GetLocalizedCategoryName(name));
  if (sw::Image* picture = icon.get()) {
    auto sprite = PuzzleArt::UiSprite(CategoriesUtils::CategoryIconName(name));
    // Remembered before the move below empties the sprite, because the label's left edge still
    // depends on it.
    const bool pictured = sprite != nullptr;
    picture->object()->SetActive(pictured);
    if (pictured) picture->SetSprite(std::move(sprite));
    if (sw::Text* text = label.get()) {
      text->transform().SetOffsetMin(
          {pictured ? WORD_LEFT_BESIDE_PICTURE : WORD_LEFT, text->transform().offsetMin().y});
    }
  }
}

// Call it after Init, which sets the text and the left edge that the insets are measured from.
// With a 300 wide button and a 200 wide label the insets are 100: a word of 350 gives 450, a word
// of 150 keeps 300, and a word of 600 stops at 620. std::clamp requires the starting width to be
// no more than MAX_WIDTH.
float NavigationBarButton::FitWidthToLabel() {
  sw::Text* text = label.get();
  const float width = transform().size().x;
  if (!text) return width;
  // The label's insets in the button, and the width it wants on one line at its largest size.
  const float insets = width - text->transform().rect().width;
  const float wanted = text->Measure(text->text(), 0).x + insets;
  const float fitted = std::clamp(wanted, width, MAX_WIDTH);
  if (fitted != width) transform().SetSizeDelta({fitted, transform().sizeDelta().y});
  return fitted;
}

void NavigationBarButton::GoToPage() {
  Audio::SoundManager::Play("Nav Buttons");
  // Listeners run first, so the page change is requested before the one-time popup opens.
  onNavigationButtonClicked.Invoke(categoryIndex);
  if (!IsDownloadExplainationPopupShown()) {
    GenericPopupController::Open("downloadOnlineTitle", "downloadOnlineMessage", "", 1000, 1000,
                                 Orientation::PORTRAIT);
    SetDownloadExplainationPopupShown(true);
  }
}

// A completed category shows exactly one crown, crownOn while highlighted and crownOff otherwise;
// without completion both stay hidden.
void NavigationBarButton::SetHighlightState(bool highlight) {
  isHighlighted = highlight;
  if (sw::Image* b = background.get()) b->SetColor(highlight ? selectedColor : deselectedColor);
  if (sw::Text* text = label.get()) text->SetColor(highlight ? colorTextHighlighted : colorText);
  if (sw::Object* s = shadow.get()) s->SetActive(!highlight);
  if (sw::Object* on = crownOn.get()) on->SetActive(highlight && isCompleted);
  if (sw::Object* off = crownOff.get()) off->SetActive(!highlight && isCompleted);
}

void NavigationBarController::Start() {
  // The callback holds a Ref and checks it, so it does nothing once the bar no longer exists.
  sw::Ref<NavigationBarController> self(this);
  NavigationBarButton::onNavigationButtonClicked.Add(this, [self](int32_t index) {
    if (NavigationBarController* c = self.get()) c->HighlightButton(index);
  });
  StartRoutine(Build());
}

void NavigationBarController::Rebuild() {
  // A build still waiting for the end of its frame must not go on beside the new one.
  StopAllRoutines();
  for (const auto& b : buttons)
    if (b) sw::Object::Destroy(b->object());
  buttons.clear();
  if (sw::Object* row = scrollRectContent.get()) {
    // A scroll still running would pull the row away from the start position set next.
    sw::Tweens::Kill(row);
    row->transform().SetAnchoredPosition({0, row->transform().anchoredPosition().y});
  }
  StartRoutine(Build());
}

// The event is static and Clear drops every listener, not just the bar's own, so others have to
// subscribe again before they hear a later bar.
void NavigationBarController::OnDestroy() {
  // The navigation event is the menu's; it goes with the bar.
  NavigationBarButton::onNavigationButtonClicked.Clear();
}

NavigationBarButton* NavigationBarController::ButtonFor(int32_t index) const {
  for (const auto& b : buttons) {
    if (b && b->categoryIndex == index) return b.get();
  }
  return nullptr;
}

sw::Routine NavigationBarController::Build() {
  const std::vector<CategoryInfo>* catalogue = CategoriesManager::Catalogue();
  const int32_t count = catalogue ? static_cast<int32_t>(catalogue->size()) : 0;
  // One more than the unlocked count, so with 3 unlocked the row holds indices 0 to 3, or fewer if
  // the catalogue is shorter.
  const int32_t limit = ProgressionUtils::UnlockedCategories() + 1;
  std::map<std::string, int32_t> migrated;
  float rowEnd = BUTTON_MARGIN;
  for (int32_t i = 0; i < limit && i < count; ++i) {
    const CategoryInfo& category = (*catalogue)[static_cast<size_t>(i)];
    NavigationBarButton* button = NavigationBarButton::Create(navigationBarButtonTemplate,
                                                              MenuController::GetColor(i), i, category.name);
    // Stopping rather than skipping keeps the indices contiguous from 0, which ClampedPosition
    // relies on.
    if (!button) break;
    button->object()->SetParent(scrollRectContent.get(), false);
    button->transform().SetLocalScale({1, 1, 1});
    const float width = button->FitWidthToLabel();
    button->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
    // Positions are button centres. Widths of 300 and 400 give centres at 24 + 150 = 174 and 340 +
    // 200 = 540, and a final row width of 756 - 16 + 24 = 764.
    button->transform().SetAnchoredPosition({rowEnd + width / 2, 0});
    rowEnd += width + BUTTON_SPACING;
    if (sw::Object* row = scrollRectContent.get())
      row->transform().SetSizeDelta(
          {rowEnd - BUTTON_SPACING + BUTTON_MARGIN, row->transform().sizeDelta().y});
    buttons.emplace_back(button);
    // The kind selects which older records are read; an unrecognised type is treated as Normal.
    const PuzzleType kindOfPuzzle = ParsePuzzleType(category.type).value_or(PuzzleType::Normal);
    const size_t completed = MigrateLegacyScores(kindOfPuzzle, category.puzzles, migrated);
    // An empty category would otherwise match 0 with 0 and earn a crown. This only stores the
    // flag; the crown objects change at the SetHighlightState pass below.
    button->SetCrownState(!category.puzzles.empty() && completed == category.puzzles.size());
  }
  // Stored for good before anything is sent: a crash from here on never carries them over twice.
  if (!migrated.empty()) CustomPlayerPrefs::Save();
  // The sender is called even when nothing was carried over, so it must accept an empty map.
  if (scoresSender) {
    scoresSender(migrated);
  } else if (ApiManager* api = ApiManager::Existing()) {
    std::vector<std::pair<PuzzleId, int32_t>> scores;
    for (const auto& [id, score] : migrated) scores.emplace_back(PuzzleId(id), score);
    // Started on the API client rather than on the bar, so that StopAllRoutines in Rebuild doesn't
    // cut the upload short.
    api->StartRoutine(api->PostLegacyScores(std::move(scores)));
  } else {
    sw::Log::Info("{} carried-over scores kept locally; no API client runs", migrated.size());
  }
  previousPageIndex = MenuController::CurrentPageIndex();
  if (!buttons.empty()) {
    const size_t k = ClampedPosition(previousPageIndex);
    previousPageIndex = buttons[k] ? buttons[k]->categoryIndex : 0;
    // Every button takes its state now, so the crowns of completed categories show from the start.
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (NavigationBarButton* b = buttons[i].get()) b->SetHighlightState(i == k);
    }
  }
  co_await sw::EndOfFrame{};
  // Looks the button up afresh because a tap during the wait may have changed previousPageIndex; a
  // page without a button causes no scroll.
  if (NavigationBarButton* b = ButtonFor(previousPageIndex)) ScrollTo(b, false);
}

// For older/current pairs 3/0, 2/1 and 0/0, the first is copied and counted, the second keeps its
// 1 and is counted, and the third is ignored, so the result is 2.
size_t NavigationBarController::MigrateLegacyScores(PuzzleType kind, const std::vector<PuzzleEntry>& puzzles,
                                                    std::map<std::string, int32_t>& migrated) {
  size_t completed = 0;
  for (const PuzzleEntry& entry : puzzles) {
    const int32_t legacy = StarSystemManager::GetScoreLegacy(kind, entry.app_uid);
    const int32_t current = StarSystemManager::GetScore(entry.app_uid);
    // A current record wins even over a higher older one.
    if (legacy > 0 && current <= 0) {
      StarSystemManager::SetScore(entry.app_uid, legacy);
      migrated[entry.app_uid] = legacy;
      ++completed;
    } else if (current > 0) {
      ++completed;
    }
  }
  return completed;
}

// With buttons 0 to 3, page 2 gives 2, page 7 gives 3 and page -1 gives 0. An empty row also gives
// 0, so check for buttons before indexing with the result.
size_t NavigationBarController::ClampedPosition(int32_t pageIndex) const {
  if (buttons.empty()) return 0;
  for (size_t k = 0; k < buttons.size(); ++k) {
    if (buttons[k] && buttons[k]->categoryIndex == pageIndex) return k;
  }
  // Buttons are made in category order from 0: beyond them is the last one.
  return pageIndex < 0 ? 0 : buttons.size() - 1;
}

void NavigationBarController::HighlightButton(int32_t pageIndex) {
  if (buttons.empty()) return;
  // A category beyond the row (the seasonal banner's) has no button: none is lit.
  for (size_t k = 0; k < buttons.size(); ++k) {
    NavigationBarButton* button = buttons[k].get();
    if (!button) continue;
    const bool match = button->categoryIndex == pageIndex;
    button->SetHighlightState(match);
    // No early exit after a match: the remaining buttons still have to lose their highlight.
    if (!match) continue;
    NavigationBarButton* next = k + 1 < buttons.size() ? buttons[k + 1].get() : nullptr;
    NavigationBarButton* previous = k > 0 ? buttons[k - 1].get() : nullptr;
    sw::Object* bar = scrollRect.get();
    sw::Object* row = scrollRectContent.get();
    // The button's centre measured from the bar's left edge: a row at -200 and a button at 540
    // give 340, which in a 1080 wide bar is the left half, so the previous neighbour is tried
    // first.
    const float centre =
        bar && row ? row->transform().anchoredPosition().x + button->transform().anchoredPosition().x : 0.0f;
    if (!bar || centre >= bar->transform().rect().width * 0.5f) {
      // The neighbour goes first to reveal what lies beyond the chosen button. If that moves
      // nothing, the button itself is brought in.
      if (!next || !ScrollTo(next, true)) ScrollTo(button, true);
    } else if (!previous || !ScrollTo(previous, true)) {
      ScrollTo(button, true);
    }
  }
  // Recorded even when no button matched, so the pending scroll in Build follows the latest page.
  previousPageIndex = pageIndex;
}

// Returns true only if the row is moved or starts moving, which HighlightButton uses to decide on
// its fallback.
bool NavigationBarController::ScrollTo(NavigationBarButton* button, bool withAnimation) {
  sw::Object* bar = scrollRect.get();
  sw::Object* row = scrollRectContent.get();
  if (!button || !bar || !row) return false;
  // In the bar's own space, from its left edge: the button's centre is `local`
  // along the row, and the row starts at its anchored x (0 or less).
  const float w = bar->transform().rect().width;
  const float local = button->transform().anchoredPosition().x;
  const float half = button->transform().rect().width * 0.5f;
  const float current = row->transform().anchoredPosition().x;
  const float p = current + local;
  float target = current;
  if (p + half > w) {
    // In a 1080 wide bar with the row at 0, a 300 wide button centred at 1200 ends at 1350, so the
    // target is 1080 - 1200 - 150 - 24 = -294 and its right edge lands at 1056.
    target = w - local - half - BUTTON_MARGIN;
  } else if (p - half < 0) {
    target = half - local + BUTTON_MARGIN;
  } else {
    return false;
  }
  const float rowWidth = row->transform().rect().width;
  // Keeps the row's ends from being pulled inside the bar. A 1500 wide row in a 1080 wide bar may
  // go from -420 to 0; a row narrower than the bar is held at 0.
  target = std::clamp(target, std::min(0.0f, w - rowWidth), 0.0f);
  if (std::abs(target - current) < 1) return false;
  if (withAnimation) {
    sw::Tweens::AnchorPosX(row, target, AUTOMATIC_SCROLL_DURATION);
  } else {
    row->transform().SetAnchoredPosition({target, row->transform().anchoredPosition().y});
  }
  return true;
}

void TitleBar::Start() {
  sw::Ref<TitleBar> self(this);
  MenuCategoryPage::onScoreReady.Add(this, [self](int32_t played, int32_t total) {
    if (TitleBar* t = self.get()) t->SetScore(played, total);
  });
}

void TitleBar::SetColor(sw::Color c) {
  color = c;
  if (sw::Image* b = background.get()) b->SetColor(c);
}

void TitleBar::SetTitle(const std::string& categoryName) {
  if (sw::Text* t = title.get()) t->SetText(CategoriesUtils::GetLocalizedCategoryName(categoryName));
}

// Also undoes HideScore by reactivating both texts. Only the first text is rewritten here; the
// second keeps its content.
void TitleBar::SetScore(int32_t playedPuzzles, int32_t totalPuzzles) {
  SetCheckmarkVisible(playedPuzzles == totalPuzzles);
  for (sw::Text* t : {scoreTextPart1.get(), scoreTextPart2.get()}) {
    if (!t) continue;
    t->object()->SetActive(true);
  }
  if (sw::Text* t = scoreTextPart1.get()) t->SetText(fmt::format("{}/{}", playedPuzzles, totalPuzzles));
}

// Lasts until the next SetScore, including one triggered by the page's score event.
void TitleBar::HideScore() {
  for (sw::Text* t : {scoreTextPart1.get(), scoreTextPart2.get()}) {
    if (t) t->object()->SetActive(false);
  }
  SetCheckmarkVisible(false);
}

void TitleBar::SetCheckmarkVisible(bool isVisible) {
  if (sw::Object* c = checkmark.get()) c->SetActive(isVisible);
}

}  // namespace sprig
