/*
 * Reads a table of bundle names and 128-bit hashes from JSON, and converts such hashes to and from
 * hex. OpenFromMemory and OpenFile open a bundle and give it to FromBundle, which loads the
 * manifest text and passes it to Parse. The result holds its own hashes, so it outlives the
 * bundle. The first problem found ends the read with an error, never a partial manifest.
 */
#include "engine/assets/BundleManifest.h"

#include <xxhash.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleFormat.h"

namespace sw {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Hash128 Hash128::Of(std::span<const uint8_t> bytes) {
  // XXH3 is a fast, non-cryptographic hash; it is unseeded here, so equal bytes give equal hashes
  // on every run.
  XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  return {h.high64, h.low64};
}

std::string Hash128::ToHex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  // Digits are filled in from the right of each half, so leading zeros stay and the text is always
  // 32 long. A low of 0x1f puts 'f' at index 31 and '1' at 30.
  for (int i = 0; i < 16; ++i) {
    hex[static_cast<size_t>(15 - i)] = kDigits[(high >> (4 * i)) & 0xF];
    hex[static_cast<size_t>(31 - i)] = kDigits[(low >> (4 * i)) & 0xF];
  }
  return hex;
}

std::optional<Hash128> Hash128::FromHex(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  Hash128 h;
  for (size_t i = 0; i < 32; ++i) {
    int v = HexValue(hex[i]);
    if (v < 0) return std::nullopt;
    // The first 16 digits go to high, the rest to low, matching ToHex. Upper case is accepted too,
    // though ToHex writes lower case.
    uint64_t& half = i < 16 ? h.high : h.low;
    half = (half << 4) | static_cast<uint64_t>(v);
  }
  return h;
}

Result<BundleManifest> BundleManifest::Parse(std::string_view text) {
  using nlohmann::json;
  json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return MakeError("manifest is not a JSON object");
  auto format = doc.find("format");
  // get_ref throws on a type mismatch, so is_string has to be tested first.
  if (format == doc.end() || !format->is_string() ||
      format->get_ref<const std::string&>() != bundle_format::kManifestFormatId) {
    return MakeError("manifest is not a Sprigwells manifest");
  }
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
    return MakeError("manifest has no valid format version");
  }
  // Tested before the table of bundles, so a newer layout is reported as newer and not as
  // malformed.
  if (version->get<int64_t>() > bundle_format::kManifestVersion) {
    return MakeError("manifest format version " + std::to_string(version->get<int64_t>()) +
                     " is newer than this game reads");
  }
  auto bundles = doc.find("bundles");
  if (bundles == doc.end() || !bundles->is_object()) return MakeError("manifest has no table of bundles");
  BundleManifest manifest;
  for (auto it = bundles->begin(); it != bundles->end(); ++it) {
    // The name is validated first because the messages below quote it.
    if (Status s = bundle_format::ValidateAssetName(it.key()); !s) return MakeError("manifest: " + s.error());
    if (!it.value().is_string()) return MakeError("manifest: the hash of '" + it.key() + "' is not text");
    auto hash = Hash128::FromHex(it.value().get_ref<const std::string&>());
    if (!hash) return MakeError("manifest: the hash of '" + it.key() + "' is not 32 hex digits");
    manifest.hashes_.emplace(it.key(), *hash);
  }
  return manifest;
}

Result<BundleManifest> BundleManifest::FromBundle(Bundle& bundle) {
  auto text = bundle.LoadTextAsset(bundle_format::kManifestAsset);
  if (!text) return MakeError(text.error());
  auto manifest = Parse((*text)->text());
  // Parse does not know which bundle the text came from, so the name is added here.
  if (!manifest) return MakeError("bundle '" + bundle.name() + "': " + manifest.error());
  return manifest;
}

Result<BundleManifest> BundleManifest::OpenFromMemory(std::vector<uint8_t> bytes) {
  auto bundle = Bundle::OpenFromMemory(std::move(bytes));
  if (!bundle) return MakeError(bundle.error());
  // Read before the release, since Release(true) empties the text asset. A failed read also goes
  // on to the release, so the bundle's name becomes free either way.
  auto manifest = FromBundle(**bundle);
  (*bundle)->Release(true);
  return manifest;
}

Result<BundleManifest> BundleManifest::OpenFile(const std::string& path) {
  auto bundle = Bundle::OpenFile(path);
  if (!bundle) return MakeError(bundle.error());
  auto manifest = FromBundle(**bundle);
  (*bundle)->Release(true);
  return manifest;
}

Result<Hash128> BundleManifest::GetHash(std::string_view bundleName) const {
  auto it = hashes_.find(bundleName);
  // An unlisted name is an error, so it can't be mistaken for a hash of zero.
  if (it == hashes_.end()) return MakeError("the manifest lists no bundle '" + std::string(bundleName) + "'");
  return it->second;
}

bool BundleManifest::Contains(std::string_view bundleName) const {
  return hashes_.find(bundleName) != hashes_.end();
}

std::vector<std::string> BundleManifest::BundleNames() const {
  std::vector<std::string> names;
  names.reserve(hashes_.size());
  for (const auto& [name, hash] : hashes_) names.push_back(name);
  return names;
}

}  // namespace sw
