#pragma once
// The starter pack's manifest: a bundle that maps the name of every bundle
// shipped in the starter pack to the 128-bit content hash of its file
// (XXH3-128 of the file's bytes, written as 32 lowercase hex digits).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace sw {

class Bundle;

struct Hash128 {
  uint64_t high = 0;
  uint64_t low = 0;

  // XXH3 128-bit hash of the bytes.
  static Hash128 Of(std::span<const uint8_t> bytes);
  // 32 lowercase hex digits, high half first (xxHash's canonical order).
  std::string ToHex() const;
  // Accepts exactly 32 hex digits (either case).
  static std::optional<Hash128> FromHex(std::string_view hex);

  constexpr bool operator==(const Hash128&) const = default;
};

class BundleManifest {
 public:
  BundleManifest() = default;

  // Reads the manifest asset of an open bundle (the bundle stays open).
  static Result<BundleManifest> FromBundle(Bundle& bundle);
  // Opens the manifest bundle, reads it and releases it again.
  static Result<BundleManifest> OpenFromMemory(std::vector<uint8_t> bytes);
  static Result<BundleManifest> OpenFile(const std::string& path);
  // Reads the manifest document itself (the text asset's content).
  static Result<BundleManifest> Parse(std::string_view json);

  // The content hash recorded for a bundle name; an error when the name is not listed.
  Result<Hash128> GetHash(std::string_view bundleName) const;
  bool Contains(std::string_view bundleName) const;
  // Listed bundle names in byte order.
  std::vector<std::string> BundleNames() const;
  size_t size() const { return hashes_.size(); }

 private:
  std::map<std::string, Hash128, std::less<>> hashes_;
};

}  // namespace sw
