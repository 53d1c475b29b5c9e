/*
 * Builds and rearranges the object tree and tells components when their object becomes active or
 * inactive. A parent owns its children through unique_ptr and the World takes the roots, so a move
 * takes the owning pointer out of one list and puts it into another. The effective active flag is
 * cached per object and pushed down the subtree when a flag or a parent changes. Components wake
 * at once, or are queued while the World is in a build batch.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace sw {

Object::Object(std::string name, bool rect) : name_(std::move(name)), transform_(this) {
  transform_.SetIsRect(rect);
}

// Refs share the token, so it outlives the object and makes them answer nullptr from here on.
Object::~Object() {
  token_->alive = false;
}

Object* Object::Create(std::string name, Object* parent, bool rect) {
  auto obj = std::unique_ptr<Object>(new Object(std::move(name), rect));
  Object* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    // A new object has its own flag on, so its effective state is simply the parent's.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
  } else {
    World& w = Engine::Get().world();
    w.AddRoot(w.TargetScene(), std::move(obj));
  }
  return raw;
}

Object* Object::Find(std::string_view name) {
  return Engine::Get().world().FindObject(name, false);
}

Object* Object::FindIncludingInactive(std::string_view name) {
  return Engine::Get().world().FindObject(name, true);
}

std::vector<Object*> Object::FindAll(std::string_view name) {
  std::vector<Object*> out;
  Engine::Get().world().ForEachObject([&](Object* o) {
    if (o->name_ == name && !o->destroyPending_) out.push_back(o);
    return true;
  });
  return out;
}

void Object::Destroy(Object* object) {
  if (object) Engine::Get().world().QueueDestroy(object);
}

void Object::Destroy(Component* component) {
  if (component) Engine::Get().world().QueueDestroy(component);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object) return;
  Object* root = object;
  while (root->parent_) root = root->parent_;
  // A child cannot move alone, because its parent owns it; the whole tree under the root goes
  // along.
  if (root != object)
    Log::Warning("DontDestroyOnLoad works on root objects; keeping '{}' with its root", object->name_);
  World& w = Engine::Get().world();
  if (root->scene_ == w.persistentScene()) return;
  auto owned = w.TakeRoot(root);
  if (owned) w.AddRoot(w.persistentScene(), std::move(owned));
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to hold it back, so it counts as having an active one.
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks the subtree after an active flag changed, sending OnEnable/OnDisable
// (and a first Awake) to the components whose state changed.
void Object::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Stops the walk where nothing changes. Switching on a child of an inactive parent sets
  // activeSelf_ but ends here without callbacks.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World& w = Engine::Get().world();
  // Callbacks may add components and reallocate the vector, so the loop uses an index and reads
  // the size again on each turn.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    if (now) {
      if (w.inBatch()) {
        if (!c->awoken_) w.QueueAwake(c);
        continue;
      }
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have deactivated the object, so the flag is read again. enabledCalled_ pairs
      // each OnEnable with one OnDisable.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    } else {
      // Outside the enabledCalled_ check, so routines of a disabled component stop too.
      Engine::Get().routines().StopAllOf(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Object::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Such a move would make the subtree own itself and cut it off from the scene.
  if (newParent == this || (newParent && newParent->IsChildOf(this))) {
    Log::Error("cannot make '{}' a child of its own descendant '{}'", name_, newParent->name_);
    return;
  }
  // World values must be read before the parent changes, as they are put back under the new one.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  Vec3 worldScale = transform_.lossyScale();

  std::unique_ptr<Object> self;
  World& w = Engine::Get().world();
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    // self holds the only owning pointer between the two lists; erasing the entry without it would
    // delete this object in the middle of the call.
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = w.TakeRoot(this);
  }
  if (!self) return;

  if (newParent) {
    parent_ = newParent;
    SetSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    w.AddRoot(scene_ ? scene_ : w.TargetScene(), std::move(self));
  }
  if (worldPositionStays) {
    Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
    // Local scale is world scale divided by parent scale: 6 under a parent of 2 becomes 3. A
    // parent scale of 0 leaves the world value as the local one.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                              safeDiv(worldScale.z, parentScale.z)});
    transform_.SetRotation(worldRot);
    transform_.SetPosition(worldPos);
  }
  // The new parent may differ in activity, so the move itself can trigger OnEnable or OnDisable
  // across the subtree.
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

int Object::siblingIndex() const {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// The index applies to the list after removal. In [A, B, C], moving A to 1 gives [B, A, C]; a
// negative or too large index puts it last.
void Object::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
  if (it == list->end()) return;
  auto self = std::move(*it);
  list->erase(it);
  size_t at =
      index < 0 || static_cast<size_t>(index) > list->size() ? list->size() : static_cast<size_t>(index);
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

// Takes the first matching child at each step and does not go back to try a later one of the same
// name. For "a/b" it finds "a", then looks for "b" inside it. An empty path returns this object.
Object* Object::FindChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : current->children_) {
      if (c->name_ == part && !c->destroyPending_) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

std::string Object::path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// An object is not its own child here, which is why SetParent tests that case separately.
bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

void Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  World& w = Engine::Get().world();
  w.RegisterComponent(raw);
  raw->OnAttach();
  if (!activeInHierarchy_) return;  // Awake waits for the first activation
  if (w.inBatch()) {
    w.QueueAwake(raw);
    return;
  }
  // Set before the call, so that an activation change made inside Awake does not run Awake again.
  raw->awoken_ = true;
  raw->Awake();
  // Awake may disable or destroy the component or deactivate the object. It may also toggle the
  // object, in which case OnEnable has already run.
  if (raw->enabled_ && activeInHierarchy_ && !raw->destroyPending_ && !raw->enabledCalled_) {
    raw->enabledCalled_ = true;
    raw->OnEnable();
  }
}

}  // namespace sw
