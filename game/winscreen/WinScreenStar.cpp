#include "game/winscreen/WinScreenStar.h"

#include "engine/ui/Image.h"
#include "game/board/PuzzleManager.h"

namespace sprig {

void WinScreenStar::Dump(sw::DumpFields& out) const {
  out.Add("isFilled", isFilled);
  out.Add("isNew", isNew);
}

void StarsExplainerPanel::Start() {
  for (auto& star : stars) {
    if (star) star->SetSprite(starOn);
  }
}

void StarsExplainerPanel::OnAlphaUpdate(float value) {
  for (auto& star : stars) {
    if (star) star->SetAlpha(value);
  }
}

void StarsExplainerPanel::OnCountUpdate(int value) {
  if (stars[2] && static_cast<int>(PuzzleManager::ThreeStarsThreshold) < value) stars[2]->SetSprite(starOff);
  if (stars[1] && static_cast<int>(PuzzleManager::TwoStarsThreshold) < value) stars[1]->SetSprite(starOff);
}

}  // namespace sprig
