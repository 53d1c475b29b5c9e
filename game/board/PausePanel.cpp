/*
 * Shows and hides the pause panel with its sounds, and creates stickers on request; the object's
 * active flag is the only open state.
 */
#include "game/board/PausePanel.h"

#include "engine/core/Object.h"
#include "game/board/OrientableButton.h"
#include "game/board/PuzzleServices.h"

namespace sprig {

void PausePanel::Dump(sw::DumpFields& out) const {
  out.Add("open", IsOpen());
}

void PausePanel::Open(Orientation orientation) {
  PuzzleServices::PlaySound("Back Button");
  // Turned before it is shown, so the panel does not appear in its old orientation first.
  SetOrientation(orientation);
  object()->SetActive(true);
}

void PausePanel::Close() {
  PuzzleServices::PlaySound("Closing Sound");
  object()->SetActive(false);
}

bool PausePanel::IsOpen() const {
  return object()->activeSelf();
}

void PausePanel::SetOrientation(Orientation orientation) {
  if (auto* control = object()->GetComponentInChildren<OrientableButton>(true)) {
    control->SetOrientation(orientation, false);
  }
}

sw::Object* StickersHandler::GetGenericSticker(sw::Object* parent) const {
  // Without a template the caller gets null.
  if (!stickerTemplate) return nullptr;
  return sw::Prefabs::Instantiate(stickerTemplate, parent);
}

}  // namespace sprig
