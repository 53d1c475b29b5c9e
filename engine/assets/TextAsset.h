#pragma once
// A named run of bytes taken from a bundle: a JSON document, a word list ...
// Read as text or as bytes; nothing about the content is assumed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class TextAsset {
 public:
  TextAsset(std::string name, std::vector<uint8_t> bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}

  const std::string& name() const { return name_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  size_t size() const { return bytes_.size(); }

  // True once the bundle it came from was released together with its assets;
  // the content is empty from then on.
  bool released() const { return released_; }

 private:
  friend class Bundle;
  void Release() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    released_ = true;
  }

  std::string name_;
  std::vector<uint8_t> bytes_;
  bool released_ = false;
};

}  // namespace sw
