/*
 * Lets an outline and a placeholder object follow the state of an input field. The error marker
 * keeps no flag of its own, so the outline's enabled state is the error.
 */
#include "game/furniture/InputFieldError.h"

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshEffects.h"

namespace sprig {

void InputFieldError::Awake() {
  // An outline assigned before Awake is kept.
  if (!outline) outline = sw::Ref<sw::Outline>(object()->GetComponent<sw::Outline>());
  SetError(false);
}

void InputFieldError::SetError(bool error) {
  if (sw::Outline* o = outline.get()) o->SetEnabled(error);
}

bool InputFieldError::HasError() const {
  const sw::Outline* o = outline.get();
  return o && o->enabled();
}

void InputFieldError::Dump(sw::DumpFields& out) const {
  out.Add("error", HasError());
}

void InputFieldWithComplexPlaceholder::Start() {
  if (auto* field = object()->GetComponent<sw::InputField>()) {
    field->onValueChanged.Add(this, [this](const std::string&) { Refresh(); });
  }
  // Sets the first state, since the listener hears only later changes.
  Refresh();
}

void InputFieldWithComplexPlaceholder::Refresh() {
  const auto* field = object()->GetComponent<sw::InputField>();
  if (sw::Object* p = placeholder.get()) p->SetActive(field && field->text().empty());
}

}  // namespace sprig
