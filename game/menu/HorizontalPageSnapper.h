#pragma once
// A horizontal page snapper: sits beside a horizontal ScrollRect whose content
// holds one page per child, each as wide as the view. While a drag runs the
// scroll view moves the content; when it ends the snapper settles on a page —
// the next or previous one when the finger travelled more than
// PAGE_TURN_SHARE of a page (or flicked), else the nearest — and slides there
// over SNAP_DURATION. PassDrag (PassDrag.h) feeds it drags that begin on
// items inside the pages.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace sw {
class ScrollRect;
}

namespace sprig {

class HorizontalPageSnapper : public sw::Component,
                              public sw::IBeginDragHandler,
                              public sw::IDragHandler,
                              public sw::IEndDragHandler {
 public:
  static constexpr float SNAP_DURATION = 0.25f;
  static constexpr float PAGE_TURN_SHARE = 0.2f;
  static constexpr float FLICK_SPEED = 1500;  // the view's units per second

  const char* kind() const override { return "HorizontalPageSnapper"; }
  void Dump(sw::DumpFields& out) const override;

  int currentPage() const { return currentPage_; }
  int pageCount() const;
  // Slides to the page (clamped to the pages there are).
  void GoToPage(int page, bool animated = true);
  sw::Event<int> onPageChanged;

  void OnBeginDrag(sw::PointerEventData& data) override;
  void OnDrag(sw::PointerEventData& data) override;
  void OnEndDrag(sw::PointerEventData& data) override;

 protected:
  void Start() override;

 private:
  sw::ScrollRect* Scroll() const;
  float PageWidth() const;
  int currentPage_ = 0;
  bool dragging_ = false;
};

}  // namespace sprig
