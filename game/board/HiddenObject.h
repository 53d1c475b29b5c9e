#pragma once
// Hidden objects: invisible, tappable boxes laid over the puzzle picture where
// the objects are drawn. Each follows the first finger on the screen itself
// and announces a touch that begins inside its box through the class-wide
// event OnClicked, with its index among its parent's children. The same
// components serve the puzzle and the race.

#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vec.h"
#include "engine/ui/EventSystem.h"

namespace sw {
class BoxCollider2D;
class Image;
}  // namespace sw

namespace sprig {

// Follows the first finger and reports the beginning, movement and end of a
// touch to its subclass.
class TouchableObject : public sw::Component {
 public:
  const char* kind() const override { return "TouchableObject"; }
  void Dump(sw::DumpFields& out) const override;

  // The current touch began on this object.
  bool isTouch = false;
  // The object takes touches.
  bool activeTouch = true;

  // Whether the object reacts to touches; its image takes part in the tap
  // hit-testing and its collider answers point queries exactly when enabled.
  void SetTouchEnabled(bool enable);
  bool IsTouchEnabled() const { return activeTouch; }

 protected:
  // The per-frame step: the first touch only.
  void Update() override;
  // Touch positions are screen points (x, y, 0) in pixels, y up.
  virtual bool OnTouchBegan(sw::Vec3 touchPosition) = 0;
  virtual void OnTouchMoved(sw::Vec3 touchPosition) = 0;
  virtual void OnTouchEnded(sw::Vec3 touchPosition) = 0;
};

class HiddenObject : public TouchableObject, public sw::IPointerClickHandler {
 public:
  const char* kind() const override { return "HiddenObject"; }

  // The shine material every hidden object shares.
  static constexpr const char* MATERIAL = "Materials/RacerHintMaterial";
  // Raised with the object's index among its parent's children.
  static inline sw::Event<int> OnClicked;

  sw::BoxCollider2D* boxCollider = nullptr;

  // A new hidden object under `parent`, anchored to its bottom-left corner,
  // sized sizeDelta and centred at (positionX + w / 2, positionY - h / 2) from
  // that corner, showing objSprite fully transparent with the shine material.
  static sw::Object* Create(const std::string& name, std::shared_ptr<sw::Sprite> objSprite, float positionX,
                            float positionY, sw::Vec2 sizeDelta, sw::Object* parent);

  // A tap that lands on the object (or on the copy shown over it once found)
  // stops here, so it never reaches the picture's wrong-guess button.
  void OnPointerClick(sw::PointerEventData& data) override { (void)data; }

 protected:
  void Start() override;
  bool OnTouchBegan(sw::Vec3 touchPosition) override;
  void OnTouchMoved(sw::Vec3 touchPosition) override { (void)touchPosition; }
  void OnTouchEnded(sw::Vec3 touchPosition) override { (void)touchPosition; }
};

}  // namespace sprig
