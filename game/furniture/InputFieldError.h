#pragma once
// Markers on the account screens' input fields.
//
// InputFieldError: draws its field as erroneous (a red outline) while the
// error is on; off when created. InputFieldWithComplexPlaceholder: shows its
// placeholder object exactly while the field is empty (for placeholders made
// of several styled parts).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class InputField;
class Object;
class Outline;
}  // namespace sw

namespace sprig {

class InputFieldError : public sw::Component {
 public:
  const char* kind() const override { return "InputFieldError"; }
  void Dump(sw::DumpFields& out) const override;

  // Switches the outline on or off.
  void SetError(bool error);
  bool HasError() const;

  sw::Ref<sw::Outline> outline;

 protected:
  void Awake() override;
};

class InputFieldWithComplexPlaceholder : public sw::Component {
 public:
  const char* kind() const override { return "InputFieldWithComplexPlaceholder"; }

  sw::Ref<sw::Object> placeholder;

 protected:
  void Start() override;

 private:
  void Refresh();
};

}  // namespace sprig
