#pragma once
// Scene objects: a name, an active flag, an ordered list of children (sibling
// order is draw order: later siblings are drawn on top), a transform and
// components. The engine owns every object; keep a Ref<Object> to refer to one.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace sw {

class Scene;

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Creates an object under `parent`, or as a root of the scene being built
  // (or else the active scene) when parent is null. `rect` gives it an
  // anchored rectangle.
  static Object* Create(std::string name, Object* parent = nullptr, bool rect = false);
  static Object* CreateRect(std::string name, Object* parent = nullptr) {
    return Create(std::move(name), parent, true);
  }

  // First active object of that name in the loaded scenes (roots first, then depth first).
  static Object* Find(std::string_view name);
  // Same, including inactive objects.
  static Object* FindIncludingInactive(std::string_view name);
  // Every object, active or not, of that name.
  static std::vector<Object*> FindAll(std::string_view name);

  // Deferred to the end of the frame: OnDisable, OnDestroy, then the object and its children go.
  static void Destroy(Object* object);
  static void Destroy(Component* component);
  // Moves a root object into the persistent scene that survives single scene loads.
  static void DontDestroyOnLoad(Object* object);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  // --- hierarchy
  Object* parent() const { return parent_; }
  // Null parent makes it a root of its scene. With worldPositionStays the world
  // position, rotation and scale are kept.
  void SetParent(Object* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // A descendant by relative path "a/b/c", active or not (like a transform lookup).
  Object* FindChild(std::string_view path) const;
  // Names from the scene root joined by "/".
  std::string path() const;
  bool IsChildOf(const Object* ancestor) const;

  // --- components
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroyPending_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Ref<Object> ref() { return Ref<Object>(this); }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  bool isDestroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend class Scene;
  Object(std::string name, bool rect);

  void Attach(std::unique_ptr<Component> c);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    for (auto& ch : children_) ch->template CollectInChildren<T>(out, includeInactive);
  }
  void UpdateActiveInHierarchy(bool parentActive);
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  Scene* scene_ = nullptr;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sw
