#include "game/board/HiddenObject.h"

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"

namespace sprig {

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
  const sw::Vec3 world = sw::RectUtility::ScreenToWorld(screen, sw::Camera::main());
  for (sw::Collider2D* c : sw::Physics2D::OverlapPointAll(world.xy())) {
    if (c != boxCollider) continue;
    if (OnClicked.listenerCount() > 0) OnClicked.Invoke(object()->siblingIndex());
    return true;
  }
  return false;
}

}  // namespace sprig
