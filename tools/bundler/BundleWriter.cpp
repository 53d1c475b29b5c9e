/*
 * Builds asset bundles and bundle manifests as zip archives in memory, with nothing written to
 * disk. BuildBundle checks each asset, describes it in a JSON index and hands the index and the
 * asset bytes to WriteZip, which puts the index first. A manifest is itself a bundle with a single
 * text asset, so BuildManifest goes the same way. Timestamps, attributes, entry names and
 * compression settings are fixed or follow from the input order, so they bring no clock or machine
 * state into the result. Problems come back as error results that name the asset or step.
 */
#include "tools/bundler/BundleWriter.h"

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

namespace sw::bundler {
namespace {

using nlohmann::json;
namespace fmt_ = bundle_format;

// 1980-01-01 00:00:00, the first moment a zip timestamp can name. Written as
// DOS date and time directly so that the local time zone plays no part.
constexpr zip_uint16_t kDosTime = 0;
// A DOS date packs the years since 1980 from bit 9 up, the month from bit 5 and the day below
// that. Month and day count from 1, so the earliest date is 33 and not 0.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// A regular file readable by everyone (rw-r--r--), as Unix zip tools write it.
constexpr zip_uint32_t kExternalAttributes = 0100644u << 16;
// The strongest deflate level. The index is always deflated, so another level can change the bytes
// of any bundle and with them the hash recorded for it.
constexpr zip_uint32_t kDeflateLevel = 9;

struct PendingEntry {
  std::string name;
  const std::vector<uint8_t>* bytes;  // owned by the caller of Write
  bool store;                         // PNG pictures are compressed already
};

// The text is copied before zip_error_fini, which frees what the error holds. The error is
// finished afterwards, so call this once, on the way out.
std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// Writes the index and then the entries, in order, into a zip archive in memory.
Result<std::vector<uint8_t>> WriteZip(const std::vector<uint8_t>& indexBytes,
                                      const std::vector<PendingEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!out) return MakeError("cannot create the archive buffer: " + ZipErrorText(&error));
  zip_source_keep(out);  // survives zip_close so that the result can be read back
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> outGuard(out, &zip_source_free);

  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  if (!za) return MakeError("cannot start the archive: " + ZipErrorText(&error));

  // The index goes through the same steps as the assets: pass 0 of the loop writes it and pass n
  // writes entries[n - 1], so two assets take three passes.
  const PendingEntry indexEntry{std::string(fmt_::kIndexEntry), &indexBytes, false};
  for (size_t n = 0; n <= entries.size(); ++n) {
    const PendingEntry& e = n == 0 ? indexEntry : entries[n - 1];
    // The final 0 tells libzip not to free the buffer. libzip reads from it only when the archive
    // is closed, so the bytes must stay alive and unchanged until zip_close has returned.
    zip_source_t* src = zip_source_buffer(za, e.bytes->data(), e.bytes->size(), 0);
    zip_int64_t index = src ? zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A source belongs to the archive once zip_file_add succeeds. Only when adding fails is it
      // still ours to free.
      if (src) zip_source_free(src);
      // The message has to be built before zip_discard, because the text from zip_strerror belongs
      // to the archive.
      std::string message = "cannot add '" + e.name + "' to the archive: " + zip_strerror(za);
      zip_discard(za);
      return MakeError(message);
    }
    const auto idx = static_cast<zip_uint64_t>(index);
    bool ok = zip_set_file_compression(za, idx, e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                       e.store ? 0 : kDeflateLevel) == 0 &&
              zip_file_set_dostime(za, idx, kDosTime, kDosDate, 0) == 0 &&
              zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, kExternalAttributes) == 0;
    if (!ok) {
      std::string message = "cannot set up '" + e.name + "' in the archive: " + zip_strerror(za);
      zip_discard(za);
      return MakeError(message);
    }
  }
  // The compression and writing happen here, so errors in them surface only now. A failed close
  // leaves the archive open, hence the discard.
  if (zip_close(za) != 0) {
    std::string message = std::string("cannot finish the archive: ") + zip_strerror(za);
    zip_discard(za);
    return MakeError(message);
  }

  zip_stat_t st;
  zip_stat_init(&st);
  // The size may be used only if its valid bit is set. The source has to be opened before it can
  // be read.
  if (zip_source_stat(out, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(out) != 0) {
    return MakeError("cannot read the finished archive back");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
  zip_int64_t read = bytes.empty() ? 0 : zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  // A short read counts as a failure too, so a truncated archive is never returned.
  if (read < 0 || static_cast<zip_uint64_t>(read) != st.size)
    return MakeError("cannot read the finished archive back");
  return bytes;
}

json Pair(Vec2 v) {
  return json::array({v.x, v.y});
}
// The order is left, bottom, right, top, and readers of the index depend on it.
json Border(const SpriteBorder& b) {
  return json::array({b.left, b.bottom, b.right, b.top});
}
json RectJson(const RectInt& r) {
  return json::array({r.x, r.y, r.width, r.height});
}

// Names an entry by its position and not by the asset's name, which is kept in the index: position
// 3 gives assets/0003.dat for a text and assets/0003.png for a sprite or sheet. Positions above
// 9999 simply get more digits, and the buffer has room for the 20 digits of a 64-bit number.
std::string EntryName(size_t index, BundleAssetKind kind) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "assets/%04zu.%s", index,
                kind == BundleAssetKind::Text ? "dat" : "png");
  return buffer;
}

std::vector<uint8_t> ToBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace

AssetSource AssetSource::Text(std::string name, std::string_view text) {
  AssetSource a;
  a.name = std::move(name);
  a.kind = BundleAssetKind::Text;
  a.bytes.assign(text.begin(), text.end());
  return a;
}

AssetSource AssetSource::Sprite(std::string name, std::vector<uint8_t> png, Vec2 pivot, SpriteBorder border) {
  AssetSource a;
  a.name = std::move(name);
  a.kind = BundleAssetKind::Sprite;
  a.bytes = std::move(png);
  a.pivot = pivot;
  a.border = border;
  return a;
}

// Only gathers the parts. The picture, the region names and the rectangles are checked in
// BuildBundle.
AssetSource AssetSource::Sheet(std::string name, std::vector<uint8_t> png, std::vector<SheetRegion> regions) {
  AssetSource a;
  a.name = std::move(name);
  a.kind = BundleAssetKind::Sheet;
  a.bytes = std::move(png);
  a.regions = std::move(regions);
  return a;
}

Result<std::vector<uint8_t>> BuildBundle(std::string_view bundleName, std::span<const AssetSource> assets) {
  if (Status s = fmt_::ValidateAssetName(bundleName); !s) return MakeError("bundle name: " + s.error());

  json index;
  index["format"] = fmt_::kFormatId;
  index["version"] = fmt_::kVersion;
  index["name"] = bundleName;
  json list = json::array();
  std::set<std::string, std::less<>> names;
  std::vector<PendingEntry> entries;
  entries.reserve(assets.size());

  for (size_t i = 0; i < assets.size(); ++i) {
    const AssetSource& a = assets[i];
    if (Status s = fmt_::ValidateAssetName(a.name); !s)
      return MakeError("asset " + std::to_string(i) + ": " + s.error());
    const std::string who = "asset '" + a.name + "'";
    // Names must be unique within the bundle, whatever the kind: a text and a sprite cannot share
    // one.
    if (!names.insert(a.name).second) return MakeError(who + " is listed twice");
    if (a.bytes.size() > fmt_::kMaxEntryBytes) return MakeError(who + " is too large");

    json item;
    item["name"] = a.name;
    item["kind"] = BundleAssetKindName(a.kind);
    item["entry"] = EntryName(i, a.kind);
    item["size"] = a.bytes.size();

    if (a.kind != BundleAssetKind::Text) {
      auto size = fmt_::ReadPngSize(a.bytes);
      if (!size) return MakeError(who + " is not a PNG picture");
      if (size->width > fmt_::kMaxImageSide || size->height > fmt_::kMaxImageSide) {
        return MakeError(who + " is larger than " + std::to_string(fmt_::kMaxImageSide) +
                         " pixels on a side");
      }
      item["width"] = size->width;
      item["height"] = size->height;
      if (a.kind == BundleAssetKind::Sprite) {
        // A sprite is checked as a region that covers the whole picture, so sprites and sheet
        // regions obey the same layout rules.
        RectInt whole{0, 0, size->width, size->height};
        if (Status s = fmt_::ValidateSpriteLayout(a.name, whole, a.pivot, a.border, *size); !s) {
          return MakeError(who + ": " + s.error());
        }
        item["pivot"] = Pair(a.pivot);
        item["border"] = Border(a.border);
      } else {
        if (a.regions.empty()) return MakeError(who + " is a sheet without sprites");
        // Region names are compared only within their own sheet, so two sheets may use the same
        // one.
        std::set<std::string, std::less<>> regionNames;
        json sprites = json::array();
        for (const SheetRegion& r : a.regions) {
          if (Status s = fmt_::ValidateAssetName(r.name); !s) return MakeError(who + ": " + s.error());
          if (!regionNames.insert(r.name).second)
            return MakeError(who + " lists the sprite '" + r.name + "' twice");
          if (Status s = fmt_::ValidateSpriteLayout(r.name, r.rect, r.pivot, r.border, *size); !s) {
            return MakeError(who + ": " + s.error());
          }
          sprites.push_back({{"name", r.name},
                             {"rect", RectJson(r.rect)},
                             {"pivot", Pair(r.pivot)},
                             {"border", Border(r.border)}});
        }
        item["sprites"] = std::move(sprites);
      }
    }
    list.push_back(std::move(item));
    // The entry points to the caller's bytes without copying them. They stay valid because
    // WriteZip finishes before this function returns.
    entries.push_back({EntryName(i, a.kind), &a.bytes, a.kind != BundleAssetKind::Text});
  }
  index["assets"] = std::move(list);

  // The JSON type keeps object keys sorted, so equal input gives equal index text however the
  // fields were filled in above.
  const std::vector<uint8_t> indexBytes = ToBytes(index.dump(1));
  return WriteZip(indexBytes, entries);
}

Result<std::vector<uint8_t>> BuildManifest(std::string_view manifestName,
                                           std::span<const ManifestItem> items) {
  json bundles = json::object();
  for (const ManifestItem& item : items) {
    if (Status s = fmt_::ValidateAssetName(item.bundleName); !s) return MakeError("manifest: " + s.error());
    // Without this check a second item would silently replace the hash of the first.
    if (bundles.contains(item.bundleName))
      return MakeError("manifest lists the bundle '" + item.bundleName + "' twice");
    bundles[item.bundleName] = item.hash.ToHex();
  }
  json doc;
  doc["format"] = fmt_::kManifestFormatId;
  doc["version"] = fmt_::kManifestVersion;
  doc["bundles"] = std::move(bundles);  // an object: written in byte order of the names
  AssetSource asset = AssetSource::Text(std::string(fmt_::kManifestAsset), doc.dump(1));
  // The span covers the one local asset, which lives until BuildBundle has returned its own copy
  // of the data. The manifest's name is validated there as a bundle name.
  return BuildBundle(manifestName, std::span<const AssetSource>(&asset, 1));
}

}  // namespace sw::bundler
