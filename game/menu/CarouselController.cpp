#include "game/menu/CarouselController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundManager.h"

namespace sprig {

void CarouselController::MoveToNextCard(Direction direction) {
  if (lockMovement || cards.empty()) return;
  for (const auto& c : cards) {
    if (!c.get()) return;  // a card is gone: the slots no longer add up
  }
  Audio::SoundManager::Play("Arrow Swipe");
  lockMovement = true;
  ++turns_;

  const int n = static_cast<int>(cards.size());
  std::vector<sw::Vec3> positions, scales;
  for (const auto& c : cards) {
    positions.push_back(c.get()->transform().localPosition());
    scales.push_back(c.get()->transform().localScale());
  }
  std::vector<sw::Ref<sw::Object>> next(cards.size());
  sw::Ref<CarouselController> self(this);
  for (int j = 0; j < n; ++j) {
    const int t = direction == Direction::RIGHT ? (j + 1) % n : (j - 1 + n) % n;
    sw::Object* card = cards[j].get();
    next[t] = cards[j];
    sw::Tweens::Scale(card, scales[t], SHIFT_DURATION);
    sw::Tweens::LocalMove(card, positions[t], SHIFT_DURATION).OnComplete([self] {
      if (CarouselController* c = self.get()) c->lockMovement = false;
    });
  }
  cards = std::move(next);
  Layer();
}

void CarouselController::Start() {
  for (const auto& c : cards) {
    if (!c.get()) return;
  }
  if (!cards.empty()) Layer();
}

void CarouselController::Layer() {
  const int n = static_cast<int>(cards.size());
  // The cards' own places among their siblings: a carousel that shares its
  // parent with arrows or a title never pushes its cards past them.
  int base = std::numeric_limits<int>::max();
  for (const auto& c : cards) base = std::min(base, c.get()->siblingIndex());
  auto place = [&](int index, int position) {
    const int clamped = std::clamp(position, 0, n - 1);
    cards[index].get()->SetSiblingIndex(base + clamped);
  };
  for (int j = 0; j <= n / 2; ++j) {
    place(j, 2 * j);
    place(n - 1 - j, 2 * j + 1);
  }
}

void CarouselController::OnInitializePotentialDrag(sw::PointerEventData& data) {
  data.useDragThreshold = false;
}

void CarouselController::OnBeginDrag(sw::PointerEventData& data) {
  // The drag begins at the first movement: measure from where the finger went down.
  if (!lockDrag) beginDragPositionX = data.pressPosition.x;
}

void CarouselController::OnDrag(sw::PointerEventData& data) {
  if (lockDrag) return;
  const float d = beginDragPositionX - data.position.x;
  if (std::fabs(d) > MIN_DRAG_DISTANCE) {
    lockDrag = true;
    // The finger moved right: the cards follow it to the right.
    MoveToNextCard(d < 0 ? Direction::RIGHT : Direction::LEFT);
  }
}

void CarouselController::OnEndDrag(sw::PointerEventData&) {
  lockDrag = false;
}

void CarouselController::Dump(sw::DumpFields& out) const {
  out.Add("cards", cards.size());
  out.Add("lockMovement", lockMovement);
  out.Add("turns", turns_);
  std::string order;
  for (const auto& c : cards) {
    if (!order.empty()) order += ",";
    order += c.get() ? c.get()->name() : "?";
  }
  out.Add("order", order);
}

}  // namespace sprig
