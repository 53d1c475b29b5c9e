/*
 * Converts asset kinds to and from their index words, and checks the names, picture headers and
 * sprite rectangles that a bundle is built from. The functions share no state and allocate little
 * beyond their error messages. Entry names and asset names follow separate rules: the first are
 * confined to a small ASCII set, the second may be any printable UTF-8. A picture's size can be
 * read from its header with ReadPngSize and then passed to ValidateSpriteLayout, so a sprite can
 * be checked without decoding pixels.
 */
#include "engine/assets/BundleFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sw {

std::string_view BundleAssetKindName(BundleAssetKind kind) {
  switch (kind) {
    case BundleAssetKind::Text:
      return "text";
    case BundleAssetKind::Sprite:
      return "sprite";
    case BundleAssetKind::Sheet:
      return "sheet";
  }
  // Reached only by a value outside the enumerators; ParseBundleAssetKind does not accept this
  // word back.
  return "unknown";
}

// The match is exact and case-sensitive, so "Text" gives nothing. A new kind needs a line both
// here and in BundleAssetKindName.
std::optional<BundleAssetKind> ParseBundleAssetKind(std::string_view name) {
  if (name == "text") return BundleAssetKind::Text;
  if (name == "sprite") return BundleAssetKind::Sprite;
  if (name == "sheet") return BundleAssetKind::Sheet;
  return std::nullopt;
}

namespace bundle_format {
namespace {

bool IsEntryChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  // Plain char may be signed, so bytes from 0x80 up must become unsigned before they are compared
  // or masked.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  size_t len = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused here, before the loop reads its
  // continuation bytes.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Indexed by sequence length. The bytes C0 AF decode to 0x2F, below the 0x80 minimum for two
  // bytes, so this overlong slash is refused.
  static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // C1 control characters (U+0080..U+009F) are refused like the C0 ones.
  if (cp >= 0x80 && cp <= 0x9F) return 0;
  return len;
}

}  // namespace

// Does no bounds check of its own. Each byte is widened to uint32_t first, as shifting a promoted
// int by 24 could overflow into the sign bit.
uint32_t ReadBigEndian32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         uint32_t{b[at + 3]};
}

bool IsPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, finds an
  // empty part and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (!IsEntryChar(c)) return false;
    }
    start = end + 1;
  }
  return true;
}

Status ValidateAssetName(std::string_view name) {
  // The messages do not repeat a refused name: it may hold anything, terminal escapes included.
  if (name.empty()) return MakeError("an asset name is empty");
  if (name.size() > kMaxNameBytes) {
    return MakeError("an asset name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
  }
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Must be tested separately, because Utf8SequenceLength accepts every byte below 0x80 as a
    // one-byte sequence.
    if (c < 0x20 || c == 0x7F) return MakeError("an asset name holds a control character");
    size_t len = Utf8SequenceLength(name, i);
    if (len == 0) return MakeError("an asset name is not valid UTF-8 or holds a control character");
    i += len;
  }
  return Status::Ok();
}

std::optional<ImageSize> ReadPngSize(std::span<const uint8_t> bytes) {
  // Signature (8 bytes), then the IHDR chunk: length 13, type, width, height.
  if (bytes.size() < 24 || !IsPng(bytes)) return std::nullopt;
  if (ReadBigEndian32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
      bytes[15] != 'R') {
    return std::nullopt;
  }
  const uint32_t w = ReadBigEndian32(bytes, 16), h = ReadBigEndian32(bytes, 20);
  // Sizes above the largest int are refused so that the casts below cannot turn negative.
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

Status ValidateSpriteLayout(std::string_view spriteName, const RectInt& rect, Vec2 pivot,
                            const SpriteBorder& border, ImageSize image) {
  const std::string who = "sprite '" + std::string(spriteName) + "'";
  if (rect.width <= 0 || rect.height <= 0) return MakeError(who + " has an empty rectangle");
  // Summed in 64 bits, since x + width could overflow an int and slip past the bounds test.
  const int64_t right = int64_t{rect.x} + rect.width, bottom = int64_t{rect.y} + rect.height;
  if (rect.x < 0 || rect.y < 0 || right > image.width || bottom > image.height) {
    return MakeError(who + " lies outside its " + std::to_string(image.width) + "x" +
                     std::to_string(image.height) + " picture");
  }
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
    return MakeError(who + " has a pivot that is not a number");
  for (float v : {border.left, border.bottom, border.right, border.top}) {
    if (!std::isfinite(v) || v < 0) return MakeError(who + " has a negative or non-numeric border");
  }
  // Borders may meet but not overlap: on a sprite 10 wide, 6 and 4 pass while 6 and 5 fail.
  if (double{border.left} + border.right > rect.width || double{border.bottom} + border.top > rect.height) {
    return MakeError(who + " has a border wider than the sprite");
  }
  return Status::Ok();
}

}  // namespace bundle_format
}  // namespace sw
