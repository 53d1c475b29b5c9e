/*
 * Keeps named factories in a static map and runs them inside a World batch, so that components of
 * the new tree wake together when the batch ends. Both ways to instantiate meet in the overload
 * that takes a factory.
 */
#include "engine/core/Prefab.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sw {
namespace {
std::map<std::string, PrefabFactory, std::less<>>& Registry() {
  // std::less<> allows lookup by string_view without building a std::string.
  static std::map<std::string, PrefabFactory, std::less<>> registry;
  return registry;
}
}  // namespace

void Prefabs::Register(const std::string& name, PrefabFactory factory) {
  // Registering a name again replaces its factory.
  Registry()[name] = std::move(factory);
}

bool Prefabs::Has(std::string_view name) {
  return Registry().find(name) != Registry().end();
}

Object* Prefabs::Instantiate(std::string_view name, Object* parent) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    Log::Error("brask error: no template named '{}'", name);
    return nullptr;
  }
  // A copy keeps the running factory alive if it registers its own name again.
  PrefabFactory factory = it->second;
  return Instantiate(factory, parent);
}

Object* Prefabs::Instantiate(const PrefabFactory& factory, Object* parent) {
  World& w = Engine::Get().world();
  w.BeginBatch();
  Object* made = factory(parent);
  w.EndBatch();
  return made;
}

std::vector<std::string> Prefabs::Names() {
  std::vector<std::string> out;
  for (auto& [name, f] : Registry()) out.push_back(name);
  return out;
}

}  // namespace sw
