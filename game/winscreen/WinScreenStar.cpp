/*
 * Drives the legend of stars beside the time label: lit at the start, put out as a count passes
 * the thresholds, then set to the earned number. Each change goes through Light().
 */
#include "game/winscreen/WinScreenStar.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/PuzzleManager.h"
#include "game/winscreen/WinScreenServices.h"

namespace sprig {

void WinScreenStar::Dump(sw::DumpFields& out) const {
  out.Add("isFilled", isFilled);
  out.Add("isNew", isNew);
}

void StarsExplainerPanel::Start() {
  for (size_t i = 0; i < stars.size(); ++i) Light(i, true);
}

void StarsExplainerPanel::Light(size_t index, bool on) {
  // The flag is set even where the image is missing, so litStars() does not depend on the images.
  lit_[index] = on;
  if (stars[index]) stars[index]->SetSprite(on ? starOn : starOff);
}

void StarsExplainerPanel::OnAlphaUpdate(float value) {
  for (auto& star : stars) {
    if (star) star->SetAlpha(value);
  }
}

void StarsExplainerPanel::OnCountUpdate(int value) {
  // Only puts stars out: with a three-star threshold of 30, a value of 30 keeps the third star and
  // 31 darkens it.
  if (static_cast<int>(PuzzleManager::ThreeStarsThreshold) < value) Light(2, false);
  if (static_cast<int>(PuzzleManager::TwoStarsThreshold) < value) Light(1, false);
}

void StarsExplainerPanel::ShowEarned(int earned) {
  // Overrides what the count left: with 2 earned, indexes 0 and 1 light and 2 goes dark.
  for (size_t i = 0; i < stars.size(); ++i) Light(i, static_cast<int>(i) < earned);
  if (sw::Text* t = sentence.get())
    t->SetText(WinScreenServices::Text(earned >= 3 ? "winScreenStarsAll" : "winScreenStarsExplainer"));
}

int StarsExplainerPanel::litStars() const {
  return static_cast<int>(std::count(lit_.begin(), lit_.end(), true));
}

void StarsExplainerPanel::Dump(sw::DumpFields& out) const {
  out.Add("litStars", litStars());
}

}  // namespace sprig
