/*
 * Raises onClick for taps and direct calls alike, behind one check.
 */
#include "engine/ui/Button.h"

namespace sw {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
  (void)data;
  Press();
}

}  // namespace sw
