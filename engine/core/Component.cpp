/*
 * Carries the logic behind a component's enable switch and routine calls. Callbacks and routine
 * starts are held back unless the owning object is active in the hierarchy; routines go to the
 * engine's scheduler under this component's name.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {

Component::~Component() {
  token_->alive = false;
}

Transform& Component::transform() const {
  return object_->transform();
}
const std::string& Component::name() const {
  return object_->name();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // enabled_ is already stored, so a switch made too early for a callback still counts:
  // World::EndBatch reads it after Awake.
  if (!object_ || !object_->activeInHierarchy() || !awoken_ || destroyPending_) return;
  if (enabled && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The handle is ours from here, so a refused start must destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  if (!object_ || !object_->activeInHierarchy() || destroyPending_) {
    // Like the familiar engines: routines cannot start on inactive objects.
    h.destroy();
    return nullptr;
  }
  return Engine::Get().routines().Start(this, h);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  Engine::Get().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  Engine::Get().routines().StopAllOf(this);
}

}  // namespace sw
