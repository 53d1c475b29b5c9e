#pragma once
// Small components of the puzzle and race scenes: the pause panel the pause
// button opens, and the sticker maker.

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/foundation/Orientation.h"

namespace sprig {

// Open exactly while its object is shown. Its full-screen backdrop
// "PauseBackground" keeps touches from the hidden objects; it holds at least
// one orientable control, which turns with the puzzle.
class PausePanel : public sw::Component {
 public:
  const char* kind() const override { return "PausePanel"; }
  void Dump(sw::DumpFields& out) const override;

  // Plays "Back Button", turns the panel to the orientation, shows it.
  void Open(Orientation orientation);
  // Plays "Closing Sound" and hides the panel.
  void Close();
  bool IsOpen() const;
  // The first orientable control in the panel takes the orientation at once.
  void SetOrientation(Orientation orientation);
};

// Makes generic stickers from a template.
class StickersHandler : public sw::Component {
 public:
  const char* kind() const override { return "StickersHandler"; }
  sw::PrefabFactory stickerTemplate;
  sw::Object* GetGenericSticker(sw::Object* parent) const;
};

}  // namespace sprig
