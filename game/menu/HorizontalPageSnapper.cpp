/*
 * Turns the end of a drag into a slide to a page. Page n rests where the content's anchored x is
 * -n times the view width, so paging is only a matter of moving that x. OnEndDrag picks a target
 * from distance and speed, and GoToPage clamps it, moves the content and records the page.
 */
#include "game/menu/HorizontalPageSnapper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ScrollRect.h"

namespace sprig {

sw::ScrollRect* HorizontalPageSnapper::Scroll() const {
  return object()->GetComponent<sw::ScrollRect>();
}

int HorizontalPageSnapper::pageCount() const {
  sw::ScrollRect* s = Scroll();
  return s && s->content() ? static_cast<int>(s->content()->childCount()) : 0;
}

float HorizontalPageSnapper::PageWidth() const {
  sw::ScrollRect* s = Scroll();
  return s ? s->viewBounds().width : 0;
}

void HorizontalPageSnapper::Start() {
  // With inertia on, the scroll view would keep gliding after release and pull against the snap.
  if (sw::ScrollRect* s = Scroll()) s->inertia = false;
  GoToPage(currentPage_, false);
}

void HorizontalPageSnapper::GoToPage(int page, bool animated) {
  sw::ScrollRect* s = Scroll();
  const int n = pageCount();
  // An empty content must return here: std::clamp with an upper bound of -1 is undefined.
  if (!s || n == 0) return;
  page = std::clamp(page, 0, n - 1);
  s->StopMovement();
  sw::Object* content = s->content();
  const float x = -page * PageWidth();
  // A slide still running would go on writing x against the new position.
  sw::Tweens::Kill(sw::TweenTarget(content));
  if (animated) {
    sw::Tweens::AnchorPosX(content, x, SNAP_DURATION);
  } else {
    sw::Vec2 p = content->transform().anchoredPosition();
    content->transform().SetAnchoredPosition({x, p.y});
  }
  if (page != currentPage_) {
    // Stored before the event, so a listener that reads currentPage() gets the new page; an
    // animated slide has only begun by then.
    currentPage_ = page;
    onPageChanged.Invoke(page);
  }
}

void HorizontalPageSnapper::OnBeginDrag(sw::PointerEventData& data) {
  if (sw::ScrollRect* s = Scroll(); s && s->content()) sw::Tweens::Kill(sw::TweenTarget(s->content()));
  (void)data;
  dragging_ = true;
}

void HorizontalPageSnapper::OnDrag(sw::PointerEventData&) {}

void HorizontalPageSnapper::OnEndDrag(sw::PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  const float width = PageWidth();
  sw::ScrollRect* s = Scroll();
  if (!s || width <= 0 || !s->content()) return;
  // How far the content was pulled from the current page, in pages.
  const float x = s->content()->transform().anchoredPosition().x;
  // At width 1000 on page 2 the content rests at -2000; dragged to -2250 the share is -0.25, past
  // -0.2, so page 3 is next.
  const float share = (x + currentPage_ * width) / width;
  // Read before GoToPage, which stops the movement.
  const float speed = s->velocity().x;
  int target = currentPage_;
  if (share < -PAGE_TURN_SHARE || speed < -FLICK_SPEED) {
    target = currentPage_ + 1;
  } else if (share > PAGE_TURN_SHARE || speed > FLICK_SPEED) {
    target = currentPage_ - 1;
  }
  GoToPage(target, true);
}

void HorizontalPageSnapper::Dump(sw::DumpFields& out) const {
  out.Add("currentPage", currentPage_);
  out.Add("pageCount", pageCount());
}

}  // namespace sprig
