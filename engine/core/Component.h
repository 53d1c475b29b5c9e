#pragma once
// Components give scene objects their behaviour. The engine calls, in order:
// Awake (when the component first exists on an active object; for a scene or
// a template, once the whole tree has been built), OnEnable, Start (once,
// before the first Update), Update and LateUpdate every frame, OnDisable and
// OnDestroy. Destruction is deferred to the end of the frame.

#include <memory>
#include <string>

#include "engine/core/Dump.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace sw {

class Object;
class Transform;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object* object() const { return object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component; it runs up to its first wait now.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // A short name of the component's kind, used by the driver's dump.
  virtual const char* kind() const { return "Component"; }
  // Fields worth seeing in the driver's dump (a text's text, an image's sprite ...).
  virtual void Dump(DumpFields& out) const { (void)out; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  bool isDestroyPending() const { return destroyPending_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called at once when the component is added, even inside a scene build;
  // for set-up that other components' Awake may rely on.
  virtual void OnAttach() {}

 private:
  friend class Object;
  friend class World;

  Object* object_ = nullptr;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyPending_ = false;
  size_t registryIndex_ = 0;
};

}  // namespace sw
