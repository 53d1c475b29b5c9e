#pragma once
// A button: a selectable that raises onClick when it is tapped while
// interactable. A tap is a finger that goes down and comes up over the
// button without a drag being handed to something else (a scroll view above
// it, say).

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace sw {

class Button : public Selectable, public IPointerClickHandler {
 public:
  const char* kind() const override { return "Button"; }

  Event<> onClick;

  // Clicks the button as a tap would: only when it is interactable and active.
  void Press();

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace sw
