#include "game/board/HiddenObject.h"

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "game/board/HintButton.h"
#include "game/board/WrongGuessCatcher.h"

namespace sprig {
namespace {

// Whether a finger that lands here lands on the picture: the topmost thing
// drawn under it is the picture, an object on it (found or not) or the hint
// circle resting on it. A button, a bar or the tray drawn over the picture
// takes the touch alone, and so does whatever covers the part of a zoomed
// picture that its area clips away.
bool LandsOnThePicture(sw::Vec2 screen) {
  for (sw::Object* o = sw::EventSystem::RaycastTop(screen); o; o = o->parent()) {
    if (o->GetComponent<TouchableObject>() || o->GetComponent<WrongGuessCatcher>() ||
        o->GetComponent<HintCircle>()) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TouchableObject::Dump(sw::DumpFields& out) const {
  out.Add("activeTouch", activeTouch);
  out.Add("isTouch", isTouch);
}

void TouchableObject::SetTouchEnabled(bool enable) {
  activeTouch = enable;
  if (auto* image = object()->GetComponent<sw::Graphic>()) image->raycastTarget = enable;
  if (auto* collider = object()->GetComponent<sw::Collider2D>()) collider->SetEnabled(enable);
}

void TouchableObject::Update() {
  if (sw::Input::touchCount() <= 0 || !activeTouch) return;
  const sw::Touch touch = sw::Input::GetTouch(0);
  const sw::Vec3 position{touch.position, 0};
  if (touch.phase == sw::TouchPhase::Began) {
    isTouch = OnTouchBegan(position);
  } else if (touch.phase == sw::TouchPhase::Moved && isTouch) {
    OnTouchMoved(position);
  } else if ((touch.phase == sw::TouchPhase::Ended || touch.phase == sw::TouchPhase::Canceled) && isTouch) {
    OnTouchEnded(position);
    isTouch = false;
  }
}

sw::Object* HiddenObject::Create(const std::string& name, std::shared_ptr<sw::Sprite> objSprite,
                                 float positionX, float positionY, sw::Vec2 sizeDelta, sw::Object* parent) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  auto* image = o->AddComponent<sw::Image>();
  image->SetSprite(std::move(objSprite));
  image->SetNativeSize();
  image->SetColor(sw::Color::Clear());
  auto* hidden = o->AddComponent<HiddenObject>();
  auto* collider = o->AddComponent<sw::BoxCollider2D>();
  hidden->boxCollider = collider;

  sw::Transform& t = o->transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetLocalScale({1, 1, 1});
  t.SetSizeDelta(sizeDelta);
  t.SetAnchoredPosition({positionX + sizeDelta.x / 2, positionY - sizeDelta.y / 2});

  if (auto material = sw::Resources::Shared().Find<sw::Material>(MATERIAL)) {
    image->SetMaterial(material);
    material->SetFloat(sw::kShineLocation, -0.5f);
  }
  collider->size = t.size();
  collider->offset = t.rect().center();
  return o;
}

void HiddenObject::Start() {
  // The box that catches touches is the box that is drawn.
  if (boxCollider) {
    boxCollider->size = transform().size();
    boxCollider->offset = transform().rect().center();
  }
}

bool HiddenObject::OnTouchBegan(sw::Vec3 touchPosition) {
  const sw::Vec2 screen = touchPosition.xy();
  // Touches on the tray, the hint overlay or the pause overlay belong to them.
  for (const char* blocker : {"MenuObjects", "HintBackground", "PauseBackground"}) {
    sw::Object* o = sw::Object::Find(blocker);
    if (o && sw::RectUtility::RectangleContainsScreenPoint(o->transform(), screen,
                                                           sw::RectUtility::CameraFor(o))) {
      return false;
    }
  }
  if (!LandsOnThePicture(screen)) return false;
  const sw::Vec3 world = sw::RectUtility::ScreenToWorld(screen, sw::Camera::main());
  for (sw::Collider2D* c : sw::Physics2D::OverlapPointAll(world.xy())) {
    if (c != boxCollider) continue;
    if (OnClicked.listenerCount() > 0) OnClicked.Invoke(object()->siblingIndex());
    return true;
  }
  return false;
}

}  // namespace sprig
