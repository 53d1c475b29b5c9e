/*
 * Keeps an on/off state, shows it by enabling a graphic, and lets a group hold its toggles to one
 * choice. Toggle::Set is the usual way in: it checks the group's rule, stores the state, has the
 * group switch the others off and then raises its own event. The group holds references to enabled
 * toggles, which register in OnEnable or SetGroup and leave in OnDisable or OnDestroy.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace sw {

// ---------------------------------------------------------------- Toggle

void Toggle::Dump(DumpFields& out) const {
  Selectable::Dump(out);
  out.Add("isOn", isOn_);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = graphic;
  UpdateGraphic();
}

ToggleGroup* Toggle::group() const {
  return group_.get();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->Register(this);
    // A toggle that joins while on wins: the others in the group are switched off.
    if (isOn_) group->NotifyToggleOn(this, true);
  }
}

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group_.get();
  // While the toggle or its group is inactive the group's rule is not applied; OnEnable settles
  // any conflict later.
  bool inGroup = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  // The last toggle on in a group that needs one stays on.
  if (inGroup && !on && isOn_ && !g->allowSwitchOff) {
    auto others = g->ActiveToggles();
    // The list includes this toggle itself, so a size of 1 means that no other one is on.
    if (others.size() <= 1) return;
  }
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  // Runs after isOn_ is set and before this toggle's own event, so listeners hear the others go
  // off first and find the new choice already in place.
  if (inGroup && on) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  (void)data;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
  UpdateGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::Dump(DumpFields& out) const {
  out.Add("allowSwitchOff", allowSwitchOff);
  out.Add("toggles", toggles_.size());
}

void ToggleGroup::Register(Toggle* t) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return r.get() == t; })) {
    toggles_.push_back(t);
  }
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out references whose toggle no longer exists.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_) {
    if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allow = allowSwitchOff;
  // Lifted for the loop, since Set would otherwise refuse to switch off the last toggle; the
  // caller's setting is put back afterwards.
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy) {
    if (Toggle* t = r.get()) t->Set(false, notify);
  }
  allowSwitchOff = allow;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Iterates over a copy because listeners may register or unregister toggles, which would
  // invalidate iterators into the live list.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == on || !t->isOn()) continue;
    // Written directly and not through Set, so the rule about the last toggle cannot block the
    // change.
    t->isOn_ = false;
    t->UpdateGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace sw
