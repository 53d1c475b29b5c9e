/*
 * Gathers named values in the order they were added and folds the accepted types into a few
 * variant alternatives, so a reader of fields() has fewer cases to handle.
 */
#pragma once
// Fields a component shows in the driver's dump of the live game.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace sw {

class DumpFields {
 public:
  using Value = std::variant<bool, int64_t, double, std::string, Color, Vec2, Vec3>;

  void Add(std::string key, bool v) { fields_.emplace_back(std::move(key), v); }
  void Add(std::string key, int v) { fields_.emplace_back(std::move(key), static_cast<int64_t>(v)); }
  void Add(std::string key, int64_t v) { fields_.emplace_back(std::move(key), v); }
  // The cast merges counts with the other integers; a value above the int64_t maximum would come
  // out negative.
  void Add(std::string key, size_t v) { fields_.emplace_back(std::move(key), static_cast<int64_t>(v)); }
  void Add(std::string key, float v) { fields_.emplace_back(std::move(key), static_cast<double>(v)); }
  void Add(std::string key, double v) { fields_.emplace_back(std::move(key), v); }
  void Add(std::string key, std::string v) { fields_.emplace_back(std::move(key), std::move(v)); }
  // Without this overload a string literal would pick the bool one, because pointer to bool beats
  // a user-defined conversion to std::string. v must not be null.
  void Add(std::string key, const char* v) { fields_.emplace_back(std::move(key), std::string(v)); }
  void Add(std::string key, Color v) { fields_.emplace_back(std::move(key), v); }
  void Add(std::string key, Vec2 v) { fields_.emplace_back(std::move(key), v); }
  void Add(std::string key, Vec3 v) { fields_.emplace_back(std::move(key), v); }

  const std::vector<std::pair<std::string, Value>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, Value>> fields_;
};

}  // namespace sw
