#pragma once
// Wiring of the grown-ups' buttons and toggles to their controllers: a press
// calls the controller's member only while the controller still lives.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace sprig::ui {

template <typename T, typename F>
void Bind(sw::Button* button, T* owner, F call) {
  sw::Ref<T> self(owner);
  button->onClick.Add(owner, [self, call] {
    if (T* t = self.get()) (t->*call)();
  });
}

template <typename T, typename F>
void BindToggle(sw::Toggle* toggle, T* owner, F call) {
  sw::Ref<T> self(owner);
  toggle->onValueChanged.Add(owner, [self, call](bool on) {
    if (T* t = self.get()) (t->*call)(on);
  });
}

}  // namespace sprig::ui
