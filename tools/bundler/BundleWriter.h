#pragma once
// Builds bundle archives (see docs/bundle-format.md) in memory. The output is
// deterministic: the same bundle name and the same assets in the same order
// give the same bytes, on any machine and in any time zone (fixed entry names
// and order, fixed timestamps and attributes, PNG pictures stored as they are,
// text deflated at a fixed level).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Result.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec.h"

namespace sw::bundler {

// One named sprite of a sheet.
struct SheetRegion {
  std::string name;
  // In pixels of the sheet's picture, origin at its top-left corner.
  RectInt rect;
  // Fractions of the region's size, (0, 0) the bottom-left corner, as sw::Sprite takes it.
  Vec2 pivot{0.5f, 0.5f};
  // Nine-patch border in pixels (left, bottom, right, top); empty for plain sprites.
  SpriteBorder border;
};

struct AssetSource {
  std::string name;
  BundleAssetKind kind = BundleAssetKind::Text;
  // The text's bytes, or the PNG file of a sprite or sheet.
  std::vector<uint8_t> bytes;
  // Sprite only: the whole picture's pivot and border.
  Vec2 pivot{0.5f, 0.5f};
  SpriteBorder border;
  // Sheet only: its sprites, in the order LoadSheet returns them (at least one).
  std::vector<SheetRegion> regions;

  static AssetSource Text(std::string name, std::string_view text);
  static AssetSource Sprite(std::string name, std::vector<uint8_t> png, Vec2 pivot = {0.5f, 0.5f},
                            SpriteBorder border = {});
  static AssetSource Sheet(std::string name, std::vector<uint8_t> png, std::vector<SheetRegion> regions);
};

// Builds a bundle named bundleName holding the assets in the given order (the
// order of AssetNames() and LoadAllSprites()). Fails with a message naming the
// asset for: an invalid or duplicate name, a sprite or sheet that is not a PNG
// file, a sheet without regions, a region outside its picture, a duplicate
// region name within one sheet, a border wider than its sprite, a pivot that is
// not a finite number.
Result<std::vector<uint8_t>> BuildBundle(std::string_view bundleName, std::span<const AssetSource> assets);

struct ManifestItem {
  std::string bundleName;
  Hash128 hash;
};

// Builds a manifest bundle named manifestName (e.g. "Android", "iOS") whose
// text asset "manifest.json" maps each bundle name to its hash. Items may come
// in any order; a duplicate or invalid bundle name is an error.
Result<std::vector<uint8_t>> BuildManifest(std::string_view manifestName,
                                           std::span<const ManifestItem> items);

}  // namespace sw::bundler
