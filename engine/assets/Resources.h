#pragma once
// Shared resources looked up by name and type: materials such as
// "Materials/RacerHintMaterial", shared sprites, anything the program
// registers once and many places use. A name may hold one resource of each
// type. Resources are registered ready-made or as a factory that makes them on
// first use. Main thread only.
//
//   sw::Resources::Shared().Add<Material>("Materials/RacerHintMaterial", material);
//   auto m = sw::Resources::Shared().Load<Material>("Materials/RacerHintMaterial");
//   if (!m) sw::Log::Warning("{}", m.error());

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Result.h"

namespace sw {

class Resources {
 public:
  // The program's registry.
  static Resources& Shared();

  // Registers (or replaces) the resource of type T under `name`.
  template <typename T>
  void Add(std::string name, std::shared_ptr<T> resource) {
    Entry& e = entries_[std::move(name)][std::type_index(typeid(T))];
    e = Entry{std::move(resource), {}, typeid(T).name()};
  }

  // Registers a factory called on the first Load; its result is kept. A
  // factory that returns nothing makes Load fail (and is asked again next time).
  template <typename T>
  void AddFactory(std::string name, std::function<std::shared_ptr<T>()> make) {
    Entry& e = entries_[std::move(name)][std::type_index(typeid(T))];
    e = Entry{nullptr, [make = std::move(make)]() -> std::shared_ptr<void> { return make(); },
              typeid(T).name()};
  }

  // The resource of type T named `name`; an error naming what is missing, or
  // which types the name holds instead.
  template <typename T>
  Result<std::shared_ptr<T>> Load(std::string_view name) {
    auto found = LoadErased(name, std::type_index(typeid(T)), typeid(T).name());
    if (!found) return MakeError(found.error());
    return std::static_pointer_cast<T>(*found);
  }

  // Like Load, with nothing instead of an error.
  template <typename T>
  std::shared_ptr<T> Find(std::string_view name) {
    auto found = Load<T>(name);
    return found ? *found : nullptr;
  }

  template <typename T>
  bool Contains(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.count(std::type_index(typeid(T))) > 0;
  }
  // Whether the name holds a resource of any type.
  bool Contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }

  // Removes the name's resource of type T, or every resource under the name.
  template <typename T>
  bool Remove(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.erase(std::type_index(typeid(T))) == 0) return false;
    if (it->second.empty()) entries_.erase(it);
    return true;
  }
  bool Remove(std::string_view name);
  void Clear() { entries_.clear(); }
  // Lets go of the resources under names that begin with `prefix` that nobody
  // but the registry holds (a picture of a scene that is gone, with its
  // texture): a ready-made one is removed, a factory's is made again on its
  // next Load. Returns how many were let go.
  size_t ReleaseUnused(std::string_view prefix);

  // Registered names in byte order.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::shared_ptr<void> value;
    std::function<std::shared_ptr<void>()> factory;
    const char* typeName = "";
  };

  Result<std::shared_ptr<void>> LoadErased(std::string_view name, std::type_index type, const char* typeName);

  std::map<std::string, std::map<std::type_index, Entry>, std::less<>> entries_;
};

}  // namespace sw
