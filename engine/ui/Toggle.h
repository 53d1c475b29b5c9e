#pragma once
// A toggle: a selectable with an on/off state that a tap flips. Its graphic
// (a check mark, say) is shown exactly while it is on. Toggles in a group
// behave like radio buttons: turning one on turns the others off, and unless
// the group allows it the last one on cannot be switched off.

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace sw {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  const char* kind() const override { return "Toggle"; }
  void Dump(DumpFields& out) const override;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // Shown (enabled) exactly while the toggle is on.
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* graphic);

  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  Event<bool> onValueChanged;

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  const char* kind() const override { return "ToggleGroup"; }
  void Dump(DumpFields& out) const override;

  // Whether every toggle of the group may be off at once.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // `on` was just turned on: every other toggle goes off.
  void NotifyToggleOn(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace sw
