#pragma once
// Templates ("prefabs") are factory functions that build an object tree.
// Making a copy of a template calls its factory inside a build batch, so the
// copy's components wake up together once the whole tree exists.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace sw {

class Object;

using PrefabFactory = std::function<Object*(Object* parent)>;

class Prefabs {
 public:
  static void Register(const std::string& name, PrefabFactory factory);
  static bool Has(std::string_view name);
  // Null (and a logged error) when no template has that name.
  static Object* Instantiate(std::string_view name, Object* parent = nullptr);
  static Object* Instantiate(const PrefabFactory& factory, Object* parent = nullptr);
  static std::vector<std::string> Names();
};

// Marks a scene object as built by a factory, so that it can be copied like a
// template (the copy is a fresh build, not a clone of the current state).
class PrefabSource : public Component {
 public:
  explicit PrefabSource(PrefabFactory factory) : factory_(std::move(factory)) {}
  const char* kind() const override { return "PrefabSource"; }
  Object* MakeCopy(Object* parent) const { return Prefabs::Instantiate(factory_, parent); }

 private:
  PrefabFactory factory_;
};

}  // namespace sw
