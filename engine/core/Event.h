#pragma once
// Small typed events for static, app-wide notifications. A listener added with
// an owner (an object or a component) is dropped once the owner is destroyed.
//
//   static Event<int> OnClicked;
//   OnClicked.Add(this, [this](int index) { ... });   // stops with `this`
//   OnClicked.Invoke(3);

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"

namespace sw {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for Remove().
  uint64_t Add(Listener fn) { return AddWithToken(nullptr, std::move(fn)); }
  template <typename Owner>
  uint64_t Add(Owner* owner, Listener fn) {
    return AddWithToken(owner ? owner->lifeToken() : nullptr, std::move(fn), owner != nullptr);
  }
  void Remove(uint64_t id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
        listeners_.end());
  }
  void Clear() { listeners_.clear(); }

  // Calls every live listener in the order they were added. Listeners added
  // during the call are called from the next Invoke on; removed ones are skipped.
  void Invoke(Args... args) {
    Prune();
    std::vector<Entry> snapshot = listeners_;
    for (auto& e : snapshot) {
      if (e.owned && (!e.owner || !e.owner->alive)) continue;
      if (!Contains(e.id)) continue;
      e.fn(args...);
    }
  }

  size_t listenerCount() {
    Prune();
    return listeners_.size();
  }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
    std::shared_ptr<LifeToken> owner;
    bool owned;
  };
  uint64_t AddWithToken(std::shared_ptr<LifeToken> token, Listener fn, bool owned = false) {
    uint64_t id = ++nextId_;
    listeners_.push_back({id, std::move(fn), std::move(token), owned});
    return id;
  }
  bool Contains(uint64_t id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
  }
  void Prune() {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Entry& e) { return e.owned && (!e.owner || !e.owner->alive); }),
                     listeners_.end());
  }

  std::vector<Entry> listeners_;
  uint64_t nextId_ = 0;
};

}  // namespace sw
