/*
 * Keeps type-erased shared pointers in a two-level map, by name and then by type. The typed
 * templates in the header pass their type_index to LoadErased, which finds the entry, runs its
 * factory if there is no value yet, and returns the pointer to be cast back. ReleaseUnused relies
 * on reference counts to tell what is still in use.
 */
#include "engine/assets/Resources.h"

#include <cxxabi.h>

#include <cstdlib>

namespace sw {
namespace {

std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates its result with malloc, so it is freed here once copied; freeing null
  // does nothing.
  std::free(demangled);
  return name;
}

}  // namespace

Resources& Resources::Shared() {
  static Resources shared;
  return shared;
}

bool Resources::Remove(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

size_t Resources::ReleaseUnused(std::string_view prefix) {
  size_t released = 0;
  // Names are sorted by bytes, so those sharing the prefix sit together from lower_bound on; an
  // empty prefix covers the whole map.
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix);) {
    auto& byType = it->second;
    for (auto e = byType.begin(); e != byType.end();) {
      // A count of 1 means the registry holds the only reference. Entries without a value, such as
      // factories not yet called, stay and are not counted.
      if (!e->second.value || e->second.value.use_count() > 1) {
        ++e;
        continue;
      }
      ++released;
      if (e->second.factory) {
        e->second.value.reset();
        ++e;
      } else {
        e = byType.erase(e);
      }
    }
    it = byType.empty() ? entries_.erase(it) : std::next(it);
  }
  return released;
}

std::vector<std::string> Resources::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, byType] : entries_) names.push_back(name);
  return names;
}

Result<std::shared_ptr<void>> Resources::LoadErased(std::string_view name, std::type_index type,
                                                    const char* typeName) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return MakeError("no resource named '" + std::string(name) + "'");
  // The match is on the exact type: a resource added as a derived class is not found under its
  // base.
  auto entry = it->second.find(type);
  if (entry == it->second.end()) {
    std::string held;
    for (const auto& [t, e] : it->second) held += (held.empty() ? "" : ", ") + ReadableTypeName(e.typeName);
    return MakeError("the resource '" + std::string(name) + "' is not a " + ReadableTypeName(typeName) +
                     " (it is a " + held + ")");
  }
  Entry& e = entry->second;
  if (!e.value && e.factory) e.value = e.factory();
  if (!e.value) {
    return MakeError("the resource '" + std::string(name) + "' (" + ReadableTypeName(typeName) +
                     ") could not be made");
  }
  return e.value;
}

}  // namespace sw
