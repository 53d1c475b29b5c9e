#pragma once
// Weak handles to scene objects and components. The engine owns every object;
// game code keeps a Ref, which answers nullptr once the object is destroyed, so
// nothing ever dangles.

#include <memory>

namespace sw {

struct LifeToken {
  bool alive = true;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref is natural
  Ref(T* p) {             // NOLINT: taking a handle of a live object is natural
    if (p) {
      token_ = p->lifeToken();
      ptr_ = p;
    }
  }
  template <typename U>
  Ref(const Ref<U>& other) : token_(other.token()), ptr_(other.raw()) {}  // NOLINT: upcast

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() {
    token_.reset();
    ptr_ = nullptr;
  }

  template <typename U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }

  // For conversions between Refs only.
  const std::shared_ptr<LifeToken>& token() const { return token_; }
  T* raw() const { return ptr_; }

 private:
  std::shared_ptr<LifeToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace sw
