#pragma once
// The object tray: a strip of small pictures with their labels showing which
// objects are still to be found. It receives every find, keeps the list of
// found objects, marks the find on the picture, starts the found animation,
// keeps track of the item a hint points at, and calls the puzzle's Victory()
// on the last find. Tray item i is the content's child i and belongs to the
// hidden object that is the picture's child i + 1; found items stay in the
// content, hidden, so indices never shift.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/ui/EventSystem.h"
#include "game/board/OrientableButton.h"

namespace sw {
class Image;
class Text;
}  // namespace sw

namespace sprig {

class AnimationsManager;
class PuzzleManager;

// One tray item: a background (the item's own image, used for the selection
// highlight), the object's picture and its label.
class MenuObject : public OrientableButton, public sw::IPointerDownHandler {
 public:
  const char* kind() const override { return "MenuObject"; }
  void Dump(sw::DumpFields& out) const override;

  // Height of the label strip under the picture, and the largest scale of a picture.
  static constexpr float LABEL_HEIGHT = 100.0f;
  static constexpr float MAX_MENU_OBJECT_SCALE = 2.0f;

  sw::Ref<sw::Image> image;
  sw::Ref<sw::Text> description;
  // The object's word key (the label's key); its spoken name is the clip of this
  // key, whatever the word list shows for it.
  std::string wordKey;

  // A copy of the template with a transparent background, then Init.
  static MenuObject* Create(const sw::PrefabFactory& menuObjectTemplate, const std::string& name,
                            const std::string& localizableText, std::shared_ptr<sw::Sprite> objSprite,
                            float cellSizeX, float cellSizeY, float rotation);
  void Init(const std::string& name, const std::string& localizableText,
            std::shared_ptr<sw::Sprite> objSprite, float cellSizeX, float cellSizeY, float rotation);

  // Pressing an item says its name and selects it for the next hint.
  void OnPointerDown(sw::PointerEventData& data) override;
  // +90 degrees in LANDSCAPE (inside the tray turned by 180), 0 in PORTRAIT; always at once.
  void Rotate(bool performAnimation) override;
};

class MenuObjects : public sw::Component {
 public:
  const char* kind() const override { return "MenuObjects"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<AnimationsManager> animationsManager;
  sw::Ref<PuzzleManager> manager;
  sw::Color selectedColor = sw::Color::White();
  sw::Color unselectedColor = sw::Color::Clear();
  // The tray's first child: holds the items, laid out by a grid.
  sw::Ref<sw::Object> contentMenuObjects;
  // Tray indices of the found objects, in the order found.
  std::vector<int32_t> foundObjects;
  bool IsFound(int32_t index) const {
    return std::find(foundObjects.begin(), foundObjects.end(), index) != foundObjects.end();
  }
  int32_t hiddenObjectsCount = 0;
  sw::Vec2 menubarCellSize;
  int32_t selectedIndexObject = 0;
  float startingMenuX = 0;
  bool isObjectHighlighted = false;

  void Init(int32_t itemCount) { hiddenObjectsCount = itemCount; }
  int32_t GetHiddenObjectsCount() const { return hiddenObjectsCount; }
  void RefreshStartingPosition();

  // Skips found items (wrapping to the first); only while one is unfound.
  int32_t GetSelectedIndexObject();
  // Ignored while a hint highlights the selected item.
  void SetSelectedIndexObject(int32_t index);
  void SetHighlight(bool turnOn);

  sw::Object* GetObject(int32_t index) const;
  // Hides the item and resets the selection to 0. The items after it close up,
  // so the content is then brought back within view if that left it scrolled
  // past its end, or left an item still to find behind its left edge (the
  // remaining items would otherwise stay out of sight).
  void RemoveObjectFromMenu(int32_t index);
  void KeepContentInView();
  // Width of the strip that shows items (the tray's own rectangle, inside its frame).
  float VisibleWidth() const;
  // Spreads the items so that the strip shows only whole ones at rest: as many
  // as fit, the first and the last at the padding, the next one wholly beyond
  // the edge (a label is never cut mid-word). Called once the orientation has
  // set the grid's spacing and padding; fewer items than fit keep that spacing.
  void FitWholeItems();
  void OrientationButtonCallback();

  // index is the hidden object's position among the picture's children.
  void ObjectFound(int32_t index);
  void PlayTapSound(bool isLastObject);
  virtual bool CheckObjectsCount() const;
  // The visible copy of a found object: an image "img" over it, opaque, in the found look.
  sw::Image* CreateObjectCopy(sw::Object* hiddenObj);

  int32_t itemCount() const;

 protected:
  void Start() override;
};

}  // namespace sprig
