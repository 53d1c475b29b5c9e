#pragma once
// Materials are named, shared resources with float parameters. Every graphic
// that uses a material reads the same parameters, so animating one value (the
// shine band's "_ShineLocation", say) changes every image that shares it.

#include <map>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

namespace sw {

class Material {
 public:
  explicit Material(std::string name, std::string shader = "Default")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  // Which effect draws it ("Default", "Shine", "Found", "FoundGold" ...); graphics read it.
  const std::string& shader() const { return shader_; }

  void SetFloat(const std::string& key, float value) {
    floats_[key] = value;
    ++version_;
  }
  float GetFloat(const std::string& key, float fallback = 0) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
  }
  bool HasFloat(const std::string& key) const { return floats_.count(key) > 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

  Color tint = Color::White();
  BlendMode blend = BlendMode::Alpha;
  // Bumped whenever a parameter changes, so graphics know to rebuild.
  uint64_t version() const { return version_; }

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, float> floats_;
  uint64_t version_ = 1;
};

}  // namespace sw
