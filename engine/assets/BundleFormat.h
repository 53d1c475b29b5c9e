#pragma once
// The parts of the bundle archive format that the reader (sw::Bundle) and the
// writer (tools/bundler) share: the index entry, the asset kinds, and the rules
// for names. docs/bundle-format.md describes the format in full.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/core/Result.h"
#include "engine/math/Rect.h"

namespace sw {

enum class BundleAssetKind {
  Text,    // bytes handed out as they are (JSON documents, word lists ...)
  Sprite,  // one PNG picture used whole as one sprite
  Sheet,   // one PNG picture cut into named sprites
};

// "text", "sprite", "sheet".
std::string_view BundleAssetKindName(BundleAssetKind kind);
std::optional<BundleAssetKind> ParseBundleAssetKind(std::string_view name);

namespace bundle_format {

// The archive entry that lists the bundle's assets.
inline constexpr std::string_view kIndexEntry = "index.json";
inline constexpr std::string_view kFormatId = "sprigwells-bundle";
inline constexpr int kVersion = 1;

// The text asset of a manifest bundle, and the format it holds.
inline constexpr std::string_view kManifestAsset = "manifest.json";
inline constexpr std::string_view kManifestFormatId = "sprigwells-manifest";
inline constexpr int kManifestVersion = 1;

// Limits that keep a hostile archive from asking for absurd amounts of memory.
inline constexpr uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
inline constexpr int kMaxImageSide = 16384;
inline constexpr size_t kMaxNameBytes = 255;

// Entry names inside the archive: relative, '/'-separated, made of
// [A-Za-z0-9._-] with no empty, "." or ".." component. The writer only ever
// produces such names and the reader refuses any other (an entry name is never
// used as a path, but a name that looks like one marks a foreign or forged archive).
bool IsSafeEntryName(std::string_view name);

// Asset and sprite names are lookup keys: non-empty, at most kMaxNameBytes
// bytes of valid UTF-8, without control characters.
Status ValidateAssetName(std::string_view name);

// Whether the bytes begin with the PNG signature.
bool IsPng(std::span<const uint8_t> bytes);
// The big-endian 32-bit number at `at` (PNG chunk lengths and sizes); `at + 4` must be in range.
uint32_t ReadBigEndian32(std::span<const uint8_t> b, size_t at);

// Width and height from a PNG file's header, without decoding it; nothing
// when the bytes are not a PNG file.
struct ImageSize {
  int width = 0, height = 0;
};
std::optional<ImageSize> ReadPngSize(std::span<const uint8_t> bytes);

// Checks one sprite's place in its picture: a non-empty rectangle inside the
// picture, a finite pivot, and a border of finite, non-negative widths that
// leaves the middle of the sprite at least zero pixels wide and high.
Status ValidateSpriteLayout(std::string_view spriteName, const RectInt& rect, Vec2 pivot,
                            const SpriteBorder& border, ImageSize image);

}  // namespace bundle_format
}  // namespace sw
