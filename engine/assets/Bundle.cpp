/*
 * Opens a zip archive held in memory, checks its JSON index, and hands out the texts, textures and
 * sprites listed there. Open() fills the asset records and the name map; loads then look their
 * record up with Find(), which refuses once the archive is closed. Records hold what was handed
 * out weakly, so callers own the objects, and a repeated load gives the same one while it is held.
 * Pictures can be decoded ahead, streamed or deferred, and Picture() picks the way. Release() ends
 * running decodes first, then deals with handed-out bytes, then closes the archive.
 */
#include "engine/assets/Bundle.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <semaphore>
#include <set>
#include <system_error>
#include <utility>

#include "engine/assets/StripedPng.h"
#include "engine/assets/Texture.h"

namespace sw {
namespace {

using nlohmann::json;
namespace bf = bundle_format;

// No bundle of ours comes near this; a larger file is not read into memory.
constexpr uintmax_t kMaxArchiveBytes = 1ull << 30;
// The index itself is small; anything larger is not one of ours.
constexpr uint64_t kMaxIndexBytes = 16ull * 1024 * 1024;
// Pivots and borders beyond this are nonsense, and would not fit a float exactly.
constexpr double kMaxCoordinate = 1e7;

// One sprite of a sheet as the index describes it, kept so that the Sprite can be made again after
// its last holder let go. The defaults stand when the index has no pivot or border, because
// ReadPivot() and ReadBorder() then return without writing.
struct SpriteRecord {
  std::string name;
  RectInt rect;
  Vec2 pivot{0.5f, 0.5f};
  SpriteBorder border;
};

// A picture decoded on a worker thread: its encoded bytes and, once done, its pixels.
struct DecodedPicture {
  // Stays null when the bytes could not be read. Picture() tells by this that the error in pixels
  // already names the bundle and the asset, while a decoding error still needs them put in front.
  EncodedBytes png;
  Result<std::vector<uint8_t>> pixels = MakeError("not decoded");
  int width = 0, height = 0;
};

// Decodes run on their own threads, a few at a time, so that a bundle of many
// pictures does not take every core from the game's frames.
std::counting_semaphore<64>& DecodeSlots() {
  // Allocated and never freed, so a worker still finishing during exit keeps its semaphore. The
  // count must be from 1 to 64: the template argument is the upper limit, and with zero slots
  // acquire() would wait for ever.
  static auto* slots = new std::counting_semaphore<64>(static_cast<std::ptrdiff_t>(DecodeThreadCount()));
  return *slots;
}

// One asset of the index, together with what has been made from it so far. At most one of pending
// and streamed is set: StartDecode() sets one or the other, and Picture() empties it when it takes
// the result.
struct AssetRecord {
  std::string name;
  BundleAssetKind kind = BundleAssetKind::Text;
  std::string entry;
  // Looked up once while the index is read, so later reads open the entry by number and not by
  // name.
  zip_uint64_t zipIndex = 0;
  uint64_t size = 0;
  // Both stay 0 for a text; for a picture they are at least 1.
  int width = 0, height = 0;
  Vec2 pivot{0.5f, 0.5f};
  SpriteBorder border;
  std::vector<SpriteRecord> sprites;
  // What was handed out and is still held by someone: loading again gives the same objects.
  std::weak_ptr<TextAsset> text;
  std::weak_ptr<Texture> texture;
  // For a sheet, one slot per sprite in index order; a single sprite uses slot 0 alone. Empty
  // until the first load.
  std::vector<std::weak_ptr<Sprite>> loadedSprites;
  // A decode started ahead of the first load (DecodePicturesAhead).
  std::shared_future<std::shared_ptr<DecodedPicture>> pending;
  // Or a large picture decoding ahead strip by strip for the graphics backend, until first loaded.
  std::shared_ptr<Texture> streamed;
};

// Bundles by name, held weakly so that being listed does not keep one alive. An entry may have
// expired or belong to a released bundle, so a lookup has to check both lock() and loaded(). The
// std::less<> comparator allows a search by string_view without building a string.
std::map<std::string, std::weak_ptr<Bundle>, std::less<>>& Registry() {
  // Never destroyed: a bundle released during exit still looks itself up here.
  static auto* registry = new std::map<std::string, std::weak_ptr<Bundle>, std::less<>>();
  return *registry;
}

std::string Quote(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted.push_back('\'');
  quoted.append(s);
  quoted.push_back('\'');
  return quoted;
}

// --- reading the index -------------------------------------------------------

const json* Field(const json& object, const char* key) {
  // A field that is present but null still gives a pointer, not nullptr. So "pivot": null is
  // refused as a bad pivot, while a missing pivot takes the default.
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Takes a pointer so that the result of Field() can be passed straight in; a missing field gives
// nullopt like a wrong type does. Both bounds are inclusive. A number written as 2.0 counts as a
// float in nlohmann's parser and is refused.
std::optional<int64_t> AsInt(const json* v, int64_t lo, int64_t hi) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  int64_t value = 0;
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    // The parser keeps non-negative integers as unsigned. 9223372036854775808 (2^63) would turn
    // negative in the cast below, so it is refused before the range check sees it.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    value = static_cast<int64_t>(u);
  } else {
    value = v->get<int64_t>();
  }
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

std::optional<float> AsFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  // Checked as a double, before the narrowing: 10000000 passes and 10000001 does not. Whole
  // numbers are accepted as well as fractions.
  if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return std::nullopt;
  return static_cast<float>(d);
}

// The result points into the parsed JSON and lives only as long as it does, so ReadIndex() copies
// the strings it keeps.
const std::string* AsString(const json* v) {
  return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// A pivot [x, y]; absent means the centre.
Status ReadPivot(const json& object, Vec2& out, const std::string& who) {
  const json* v = Field(object, "pivot");
  if (!v) return Status::Ok();
  if (!v->is_array() || v->size() != 2) return MakeError(who + " has a bad pivot");
  // Both numbers are read before out is written, so a bad second one does not leave half a pivot
  // behind.
  auto x = AsFloat((*v)[0]), y = AsFloat((*v)[1]);
  if (!x || !y) return MakeError(who + " has a bad pivot");
  out = {*x, *y};
  return Status::Ok();
}

// A nine-patch border [left, bottom, right, top]; absent means none.
Status ReadBorder(const json& object, SpriteBorder& out, const std::string& who) {
  const json* v = Field(object, "border");
  if (!v) return Status::Ok();
  if (!v->is_array() || v->size() != 4) return MakeError(who + " has a bad border");
  // Gathered here first, so out changes only when all four numbers are good.
  float f[4];
  for (size_t i = 0; i < 4; ++i) {
    auto x = AsFloat((*v)[i]);
    if (!x) return MakeError(who + " has a bad border");
    f[i] = *x;
  }
  out = {f[0], f[1], f[2], f[3]};
  return Status::Ok();
}

// Needs asset.width and asset.height to be set already, since each sprite's layout is checked
// against the sheet's size. On an error the asset may hold the sprites read so far; ReadIndex()
// then drops the whole record.
Status ReadSheetSprites(const json& item, AssetRecord& asset, const std::string& who) {
  const json* list = Field(item, "sprites");
  if (!list || !list->is_array() || list->empty())
    return MakeError(who + " is a sheet without a list of sprites");
  // Sprite names must differ within one sheet only: the set is new for each sheet, so two sheets
  // may both have a sprite of the same name.
  std::set<std::string, std::less<>> names;
  for (const json& s : *list) {
    if (!s.is_object()) return MakeError(who + " has a sprite that is not an object");
    const std::string* name = AsString(Field(s, "name"));
    if (!name) return MakeError(who + " has a sprite without a name");
    if (Status st = bf::ValidateAssetName(*name); !st) return MakeError(who + ": " + st.error());
    if (!names.insert(*name).second) return MakeError(who + " lists the sprite " + Quote(*name) + " twice");
    SpriteRecord r;
    r.name = *name;
    const std::string spriteWho = who + ", sprite " + Quote(*name) + ",";
    const json* rect = Field(s, "rect");
    if (!rect || !rect->is_array() || rect->size() != 4) return MakeError(spriteWho + " has no rectangle");
    int v[4];
    for (size_t i = 0; i < 4; ++i) {
      // Each number is limited by itself here, which also bounds it before the cast to int. The
      // rectangle as a whole goes to ValidateSpriteLayout() below, with the sheet's size.
      auto n = AsInt(&(*rect)[i], 0, bf::kMaxImageSide);
      if (!n) return MakeError(spriteWho + " has a bad rectangle");
      v[i] = static_cast<int>(*n);
    }
    r.rect = {v[0], v[1], v[2], v[3]};
    if (Status st = ReadPivot(s, r.pivot, spriteWho); !st) return st;
    if (Status st = ReadBorder(s, r.border, spriteWho); !st) return st;
    if (Status st = bf::ValidateSpriteLayout(r.name, r.rect, r.pivot, r.border, {asset.width, asset.height});
        !st) {
      return MakeError(who + ": " + st.error());
    }
    asset.sprites.push_back(std::move(r));
  }
  return Status::Ok();
}

// Gives the end of a sentence: Open() puts "bundle archive " in front, so each text starts with a
// verb.
std::string OpenErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "is not a zip archive";
    case ZIP_ER_INCONS:
      return "is a damaged zip archive";
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return "is a truncated or damaged zip archive";
    default: {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      // The message belongs to e, so it is copied into text before zip_error_fini() frees it.
      std::string text = std::string("cannot be opened: ") + zip_error_strerror(&e);
      zip_error_fini(&e);
      return text;
    }
  }
}

}  // namespace

// The state behind a Bundle. It outlives Release(): the name stays for later error messages, while
// the archive, the assets and the lists are emptied.
struct Bundle::Impl {
  std::string name;
  // The archive; libzip reads straight from it, and the pictures stored in it as they are share
  // their bytes with it while it is open (StoredPiece).
  std::shared_ptr<std::vector<uint8_t>> archive = std::make_shared<std::vector<uint8_t>>();
  // Null before Open() and after CloseArchive(), and this is what loaded() and Find() go by. While
  // it is set, the bytes in archive must not be changed, moved or freed, as libzip holds a plain
  // pointer to them.
  zip_t* zip = nullptr;
  // Must not grow or be reordered once ReadIndex() is done: byName holds positions in it, and
  // Find() gives out pointers to its elements.
  std::vector<AssetRecord> assets;
  std::map<std::string, size_t, std::less<>> byName;
  // Weak, so the list does not keep a picture in memory; it lets Release() and KeepHandedBytes()
  // reach the pictures callers still hold.
  std::vector<std::weak_ptr<Texture>> handedTextures;
  std::vector<std::weak_ptr<TextAsset>> handedTexts;

  ~Impl() {
    // The order matters: no worker may still be decoding when the pictures' bytes are dealt with,
    // and KeepHandedBytes() needs the archive's memory in place. After a Release() the lists and
    // the archive are empty, and all three steps find nothing to do.
    FinishDecodes();
    KeepHandedBytes();
    CloseArchive();
  }

  // Pictures handed out that outlive the archive's time open: while they hold most of it they
  // keep it (a copy would only add to it); otherwise each keeps a copy of its own bytes.
  void KeepHandedBytes() {
    std::vector<std::shared_ptr<Texture>> sharing;
    size_t held = 0;
    for (auto& weak : handedTextures) {
      auto texture = weak.lock();
      // Zero covers both a picture nobody holds any more and one whose encoded bytes lie outside
      // the archive, such as an entry that was stored compressed.
      if (const size_t n = texture ? texture->encodedBytesIn(*archive) : 0) {
        held += n;
        sharing.push_back(std::move(texture));
      }
    }
    // With an archive of 100 MB, pictures holding 60 MB give 120 >= 100, so they go on sharing it.
    // Pictures holding 30 MB give 60 < 100, so each copies its part and the 100 MB can be freed.
    if (held * 2 >= archive->size()) return;
    for (const auto& texture : sharing) texture->CopyEncodedBytes();
  }

  // May be called twice, by Release() and again by ~Impl(): the null left behind keeps the second
  // call from discarding the archive again.
  void CloseArchive() {
    if (zip) zip_discard(zip);  // read-only: nothing to write; frees the source too
    zip = nullptr;
  }

  // Useful only once ReadIndex() has set the name; errors before that point say "bundle archive"
  // instead.
  std::string Prefix() const { return "bundle " + Quote(name) + ": "; }

  Status Open();
  Status ReadIndex(const std::vector<uint8_t>& indexBytes);
  Status ReadEntryInto(zip_uint64_t index, std::span<uint8_t> out, std::string_view what);
  // Where an entry stored without compression lies in the archive, checked byte for byte against
  // what libzip reads of it (its CRC included); nullopt when it is not one, or anything differs.
  std::optional<std::span<const uint8_t>> StoredPiece(zip_uint64_t index, uint64_t size,
                                                      std::string_view entry);
  Result<std::vector<uint8_t>> ReadEntry(zip_uint64_t index, uint64_t expectedSize, std::string_view what);
  Result<AssetRecord*> Find(std::string_view assetName, BundleAssetKind wanted);
  // Reads a picture's bytes and checks its header against the index.
  Result<EncodedBytes> ReadPicture(AssetRecord& asset);
  // `deferred`: unless a decode is already under way, the texture decodes when first drawn or read.
  Result<std::shared_ptr<Texture>> Picture(AssetRecord& asset, bool deferred = false);
  // Gives out a picture: loading it again gives the same one, and a release reaches it.
  std::shared_ptr<Texture> Hand(AssetRecord& asset, std::shared_ptr<Texture> texture);
  void StartDecode(AssetRecord& asset);
  // Waits for every decode still running (before the assets go).
  void FinishDecodes() {
    // A running decode cannot be cut short, so this blocks until the last one ends. Results that
    // were never loaded are thrown away.
    for (auto& a : assets) {
      // A deferred decode (no thread was to be had) has not started: it is dropped, not run.
      if (a.pending.valid() && a.pending.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        a.pending.wait();
      a.pending = {};
      a.streamed.reset();
    }
  }
};

// Called once, on a new Impl whose archive is already filled. After an error zip may be set and
// the assets partly read; the destructor clears that up, and the Impl is not used further.
Status Bundle::Impl::Open() {
  const std::vector<uint8_t>& bytes = *archive;
  if (bytes.empty()) return MakeError("bundle archive is empty");
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer: the bytes stay owned by archive and are not copied.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) {
    zip_error_fini(&error);
    return MakeError("bundle archive cannot be read");
  }
  // On success the archive takes over src and zip_discard() frees it. On failure src still belongs
  // to this function, hence the zip_source_free() below. ZIP_CHECKCONS asks libzip for extra
  // consistency checks on opening.
  zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    zip_source_free(src);
    int code = zip_error_code_zip(&error);
    // An archive that starts like a zip file but has no readable directory was cut short or damaged.
    const bool startsLikeZip =
        bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
    // A zip file's directory lies at its end, so one cut in half keeps the first four bytes but
    // has no directory, and libzip reports ZIP_ER_NOZIP. The other code makes the message say
    // "truncated or damaged" and not "not a zip archive".
    if (code == ZIP_ER_NOZIP && startsLikeZip) code = ZIP_ER_EOF;
    std::string text = OpenErrorText(code);
    zip_error_fini(&error);
    return MakeError("bundle archive " + text);
  }
  zip_error_fini(&error);

  zip_int64_t indexEntry = zip_name_locate(zip, std::string(bf::kIndexEntry).c_str(), 0);
  if (indexEntry < 0)
    return MakeError("bundle archive has no " + std::string(bf::kIndexEntry) + ": not a Sprigwells bundle");
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip marks in st.valid which fields it filled in; without the size bit, st.size means
  // nothing.
  if (zip_stat_index(zip, static_cast<zip_uint64_t>(indexEntry), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE)) {
    return MakeError("bundle archive: its index cannot be read");
  }
  // The announced size is judged before ReadEntry() allocates a buffer of that size. Exactly
  // 16777216 bytes still pass.
  if (st.size > kMaxIndexBytes) return MakeError("bundle archive: its index is implausibly large");
  auto indexBytes = ReadEntry(static_cast<zip_uint64_t>(indexEntry), st.size, bf::kIndexEntry);
  if (!indexBytes) return MakeError("bundle archive: " + indexBytes.error());
  return ReadIndex(*indexBytes);
}

// Checks what the index and the zip directory can tell, so that loads can rely on the records; the
// data of the entries is read only when loaded. The first error ends the reading.
Status Bundle::Impl::ReadIndex(const std::vector<uint8_t>& indexBytes) {
  const std::string where = "bundle archive: index: ";
  // With exceptions off, a syntax error gives a "discarded" value, which has to be tested before
  // anything else is asked of it.
  json index = json::parse(indexBytes.begin(), indexBytes.end(), nullptr, /*allow_exceptions=*/false);
  if (index.is_discarded()) return MakeError(where + "not valid JSON");
  if (!index.is_object()) return MakeError(where + "not a JSON object");
  const std::string* format = AsString(Field(index, "format"));
  if (!format || *format != bf::kFormatId) return MakeError(where + "not a Sprigwells bundle index");
  auto version = AsInt(Field(index, "version"), 1, std::numeric_limits<int32_t>::max());
  if (!version) return MakeError(where + "bad format version");
  // Versions from 1 up to kVersion are all read by the same rules; only a newer one is refused.
  if (*version > bf::kVersion) {
    return MakeError(where + "format version " + std::to_string(*version) +
                     " is newer than this game reads (" + std::to_string(bf::kVersion) + ")");
  }
  const std::string* bundleName = AsString(Field(index, "name"));
  if (!bundleName) return MakeError(where + "no bundle name");
  if (Status s = bf::ValidateAssetName(*bundleName); !s)
    return MakeError(where + "bundle name: " + s.error());
  // From here on Prefix() can name the bundle in messages.
  name = *bundleName;

  const json* list = Field(index, "assets");
  if (!list || !list->is_array()) return MakeError(Prefix() + "index has no list of assets");
  for (const json& item : *list) {
    if (!item.is_object()) return MakeError(Prefix() + "index lists an asset that is not an object");
    AssetRecord asset;
    const std::string* assetName = AsString(Field(item, "name"));
    if (!assetName) return MakeError(Prefix() + "index lists an asset without a name");
    if (Status s = bf::ValidateAssetName(*assetName); !s) return MakeError(Prefix() + s.error());
    asset.name = *assetName;
    const std::string who = Prefix() + "asset " + Quote(asset.name);
    // Names must differ across all kinds, because Find() looks an asset up by name alone and
    // compares the kind afterwards. A text and a sprite cannot share a name.
    if (byName.count(asset.name)) return MakeError(who + " is listed twice");

    const std::string* kind = AsString(Field(item, "kind"));
    auto parsedKind = kind ? ParseBundleAssetKind(*kind) : std::nullopt;
    if (!parsedKind) return MakeError(who + " has an unknown kind");
    asset.kind = *parsedKind;

    const std::string* entry = AsString(Field(item, "entry"));
    if (!entry) return MakeError(who + " names no archive entry");
    if (!bf::IsSafeEntryName(*entry) || *entry == bf::kIndexEntry) {
      return MakeError(who + " names an unsafe archive entry");
    }
    asset.entry = *entry;
    zip_int64_t located = zip_name_locate(zip, entry->c_str(), 0);
    if (located < 0)
      return MakeError(who + " names the entry " + Quote(*entry) + ", which the archive lacks");
    asset.zipIndex = static_cast<zip_uint64_t>(located);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, asset.zipIndex, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      return MakeError(who + ": its entry cannot be read");
    }
    auto size = AsInt(Field(item, "size"), 0, static_cast<int64_t>(bf::kMaxEntryBytes));
    if (!size) return MakeError(who + " has no valid size");
    // st.size is the uncompressed size. Once the two agree, asset.size serves as the buffer size
    // for later reads, and ReadEntryInto() checks that the data really has that length.
    if (static_cast<uint64_t>(*size) != st.size)
      return MakeError(who + ": its entry does not have the size the index gives");
    asset.size = st.size;

    // Any kind other than Text is taken as a picture, and any picture other than Sprite as a
    // sheet, so a new kind needs a branch of its own here. The size is only the index's word at
    // this point; ReadPicture() compares it with the PNG header.
    if (asset.kind != BundleAssetKind::Text) {
      auto w = AsInt(Field(item, "width"), 1, bf::kMaxImageSide),
           h = AsInt(Field(item, "height"), 1, bf::kMaxImageSide);
      if (!w || !h) return MakeError(who + " has no valid picture size");
      asset.width = static_cast<int>(*w);
      asset.height = static_cast<int>(*h);
      if (asset.kind == BundleAssetKind::Sprite) {
        if (Status s = ReadPivot(item, asset.pivot, who); !s) return s;
        if (Status s = ReadBorder(item, asset.border, who); !s) return s;
        // A single sprite covers its whole picture, so it can go through the same layout check as
        // a sheet's sprites.
        RectInt whole{0, 0, asset.width, asset.height};
        if (Status s = bf::ValidateSpriteLayout(asset.name, whole, asset.pivot, asset.border,
                                                {asset.width, asset.height});
            !s) {
          return MakeError(who + ": " + s.error());
        }
      } else {
        if (Status s = ReadSheetSprites(item, asset, who); !s) return s;
      }
    }
    // The position is taken before the push_back: the third asset finds two in the vector and gets
    // 2. The other way round it would point one past itself.
    byName.emplace(asset.name, assets.size());
    assets.push_back(std::move(asset));
  }
  return Status::Ok();
}

// Fills out completely or fails; out must have the entry's uncompressed size. Even for an empty
// out the final read takes place, so the end of the data is still checked. `what` is used for
// messages only.
Status Bundle::Impl::ReadEntryInto(zip_uint64_t index, std::span<uint8_t> out, std::string_view what) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return MakeError(Quote(what) + " cannot be opened: " + zip_strerror(zip));
  size_t filled = 0;
  bool failed = false;
  while (filled < out.size()) {
    zip_int64_t n = zip_fread(file, out.data() + filled, out.size() - filled);
    // Zero means the data ended before out was full, and a negative value is a read error; both
    // count as damage. A short positive count is normal, hence the loop.
    if (n <= 0) {
      failed = true;
      break;
    }
    filled += static_cast<size_t>(n);
  }
  // One more read must report the end: that is where libzip checks the CRC
  // and notices data longer than announced.
  uint8_t extra = 0;
  if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;
  // Copied before zip_fclose(), which frees the text along with the file.
  std::string detail = failed ? zip_file_strerror(file) : std::string();
  zip_fclose(file);
  if (failed) return MakeError(Quote(what) + " is damaged (" + detail + ")");
  return Status::Ok();
}

Result<std::vector<uint8_t>> Bundle::Impl::ReadEntry(zip_uint64_t index, uint64_t expectedSize,
                                                     std::string_view what) {
  if (expectedSize > bf::kMaxEntryBytes) return MakeError(Quote(what) + " is too large");
  std::vector<uint8_t> data(static_cast<size_t>(expectedSize));
  if (Status s = ReadEntryInto(index, data, what); !s) return MakeError(s.error());
  return data;
}

Result<AssetRecord*> Bundle::Impl::Find(std::string_view assetName, BundleAssetKind wanted) {
  // Tested first, since Release() empties byName: otherwise a released bundle would claim that it
  // has no such asset.
  if (!zip) return MakeError(Prefix() + "has been released");
  auto it = byName.find(assetName);
  if (it == byName.end()) return MakeError(Prefix() + "has no asset " + Quote(assetName));
  AssetRecord& asset = assets[it->second];
  if (asset.kind != wanted) {
    return MakeError(Prefix() + "asset " + Quote(assetName) + " is a " +
                     std::string(BundleAssetKindName(asset.kind)) + ", not a " +
                     std::string(BundleAssetKindName(wanted)));
  }
  // Points into assets, so it is good only until Release() clears them.
  return &asset;
}

namespace {

// Where the data of the entry named `name` would begin after a local file header for it (the
// signature "PK\3\4", 26 bytes of fields, the name, the extra field), looking at every signature
// once; nullopt when no such header is found with `size` bytes after it.
std::optional<size_t> StoredDataOffset(std::span<const uint8_t> archive, std::string_view name,
                                       uint64_t size) {
  constexpr size_t kHeader = 30;
  for (size_t p = 0; p + kHeader <= archive.size(); ++p) {
    // Searches only where a whole header still fits. In an archive of 100 bytes that is 100 - 30 +
    // 1 = 71 starting points, 0 to 70, so the reads up to p + 29 below stay inside.
    const void* hit = std::memchr(archive.data() + p, 'P', archive.size() - kHeader + 1 - p);
    if (!hit) break;
    p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - archive.data());
    if (archive[p + 1] != 'K' || archive[p + 2] != 3 || archive[p + 3] != 4) continue;
    // Two bytes, low one first: 44 and 1 give 44 + 256 = 300.
    const size_t nameLength = archive[p + 26] | (size_t{archive[p + 27]} << 8);
    const size_t extraLength = archive[p + 28] | (size_t{archive[p + 29]} << 8);
    const size_t data = p + kHeader + nameLength + extraLength;
    // data is compared with the archive's size before the subtraction, which is unsigned and would
    // otherwise wrap to a huge number. Passing this also means the name compared next lies inside
    // the archive.
    if (nameLength != name.size() || data > archive.size() || archive.size() - data < size) continue;
    // The first match is returned, though the same bytes could also occur inside another entry's
    // data. StoredPiece() compares the contents and gives up if they differ, which costs only the
    // sharing.
    if (std::memcmp(archive.data() + p + kHeader, name.data(), nameLength) == 0) return data;
  }
  return std::nullopt;
}

}  // namespace

// Reports no errors: whatever goes wrong gives nullopt, and ReadPicture() then reads the entry
// into its own buffer, where real damage gets its message.
std::optional<std::span<const uint8_t>> Bundle::Impl::StoredPiece(zip_uint64_t index, uint64_t size,
                                                                  std::string_view entry) {
  zip_stat_t st;
  zip_stat_init(&st);
  // Sharing works only if the archive holds the picture's bytes exactly: stored, not encrypted,
  // and with equal sizes. An empty entry has nothing to share.
  if (size == 0 || zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_METHOD) ||
      !(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_method != ZIP_CM_STORE || st.comp_size != size ||
      ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE))
    return std::nullopt;
  const std::vector<uint8_t>& bytes = *archive;
  const auto at = StoredDataOffset(bytes, entry, size);
  if (!at) return std::nullopt;
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return std::nullopt;
  // Every byte read through libzip compared with the archive's from there on.
  std::vector<uint8_t> read(static_cast<size_t>(std::min<uint64_t>(size, 64 * 1024)));
  bool same = true;
  size_t done = 0;
  // Goes through a buffer of at most 64 KiB, so the check needs no second copy of the picture. An
  // entry of 100000 bytes takes a read of up to 65536 and then the remaining 34464, or more reads
  // if libzip returns less at a time.
  while (same && done < size) {
    const zip_int64_t n =
        zip_fread(file, read.data(), std::min<size_t>(read.size(), static_cast<size_t>(size) - done));
    if (n <= 0) {
      same = false;
      break;
    }
    same =
        std::equal(read.begin(), read.begin() + n, bytes.begin() + static_cast<std::ptrdiff_t>(*at + done));
    done += static_cast<size_t>(n);
  }
  uint8_t extra = 0;
  // The read past the end is where libzip checks the CRC.
  same = same && done == size && zip_fread(file, &extra, 1) == 0;
  zip_fclose(file);
  if (!same) return std::nullopt;
  // Points into the archive's vector, so the caller must keep that vector alive and unchanged, as
  // ReadPicture() does by passing archive to ShareBytes().
  return std::span<const uint8_t>(bytes.data() + *at, static_cast<size_t>(size));
}

Result<EncodedBytes> Bundle::Impl::ReadPicture(AssetRecord& asset) {
  // Whichever way the bytes are obtained below, libzip has read them to the end and checked their
  // CRC before the PNG header is looked at.
  const std::string who = Prefix() + "asset " + Quote(asset.name);
  if (asset.size > bf::kMaxEntryBytes) return MakeError(who + " is too large");
  const auto pngSize = static_cast<size_t>(asset.size);
  EncodedBytes png;
  // The content's pictures are stored as they are: they share the archive's memory while it is
  // open rather than being copied out of it.
  if (auto piece = StoredPiece(asset.zipIndex, asset.size, asset.entry)) {
    png = ShareBytes(archive, *piece);
  } else {
    // Pictures are large and only decoded from: read them into a buffer that is not cleared first.
    std::vector<uint8_t> buffer;
    buffer.resize(pngSize);
    if (Status s = ReadEntryInto(asset.zipIndex, buffer, asset.entry); !s)
      return MakeError(who + ": " + s.error());
    png = OwnBytes(std::move(buffer));
  }
  // Check the header before decoding so that a forged picture cannot ask for
  // more memory than the index admits to.
  auto size = bf::ReadPngSize(*png);
  if (!size) return MakeError(who + " is not a PNG picture");
  if (size->width != asset.width || size->height != asset.height) {
    return MakeError(who + " is " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                     ", not the size its index gives");
  }
  return png;
}

void Bundle::Impl::StartDecode(AssetRecord& asset) {
  // Nothing to do when a decode is under way or waiting to be fetched, or when someone still holds
  // the picture. Asking again is therefore harmless.
  if (asset.pending.valid() || asset.streamed || !asset.texture.expired()) return;
  auto job = std::make_shared<DecodedPicture>();
  // Read here, on the calling thread: a zip_t must not be used from several threads at once, so
  // the workers are given only the encoded bytes.
  auto png = ReadPicture(asset);
  if (!png) {
    // Reported when the picture is loaded.
    job->pixels = MakeError(png.error());
    // A future that is ready at once lets Picture() meet this error on the same path as a decode's
    // result. job->png stays null, which marks it as a reading error.
    std::promise<std::shared_ptr<DecodedPicture>> ready;
    ready.set_value(job);
    asset.pending = ready.get_future().share();
    return;
  }
  // A large picture's strips go to the graphics backend as they decode, frame after frame, so
  // that it is never decoded whole beside the backend's copy.
  if ((asset.streamed = Texture::Streamed(asset.name, asset.width, asset.height, *png))) return;
  job->png = std::move(*png);
  // Captures the job alone, not the asset or the bundle. Each picture gets its own thread, but
  // with 4 slots and 20 pictures, 16 of them wait in acquire() until another is done.
  auto decode = [job] {
    DecodeSlots().acquire();
    job->pixels = Texture::DecodePixels(*job->png, &job->width, &job->height);
    DecodeSlots().release();
    return job;
  };
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the picture decodes when it is first loaded.
  asset.pending = std::async(std::launch::deferred, decode).share();
#else
  // std::async throws when the system cannot start a thread. The deferred future then runs decode
  // inside pending.get(), on the thread that loads the picture.
  try {
    asset.pending = std::async(std::launch::async, decode).share();
  } catch (const std::system_error&) {
    asset.pending = std::async(std::launch::deferred, decode).share();  // no thread to be had
  }
#endif
}

// Tries the cheapest way first: the picture someone already holds, then one streaming ahead, then
// a deferred one if asked for, then a decode started earlier, and last reading and decoding right
// here.
Result<std::shared_ptr<Texture>> Bundle::Impl::Picture(AssetRecord& asset, bool deferred) {
  if (auto held = asset.texture.lock()) return held;
  const std::string who = Prefix() + "asset " + Quote(asset.name);
  std::shared_ptr<DecodedPicture> decoded;
  // Taken out of the record, which from now on knows the picture only weakly; left there, the
  // bundle itself would keep it in memory.
  if (asset.streamed) return Hand(asset, std::exchange(asset.streamed, nullptr));
  // A decode already started is used even for a deferred request, since its work would otherwise
  // be wasted.
  if (deferred && !asset.pending.valid()) {
    auto png = ReadPicture(asset);
    if (!png) return MakeError(png.error());
    auto texture = Texture::Deferred(asset.name, asset.width, asset.height, std::move(*png));
    return Hand(asset, std::move(texture));
  }
  if (asset.pending.valid()) {
    // Blocks until the worker is done. The future is dropped before the result is judged, so a
    // failed decode is not remembered: the next load reads the entry again.
    decoded = asset.pending.get();
    asset.pending = {};
    if (!decoded->png) return MakeError(decoded->pixels.error());
  } else {
    auto png = ReadPicture(asset);
    if (!png) return MakeError(png.error());
    if (auto streamed = Texture::Streamed(asset.name, asset.width, asset.height, *png))
      return Hand(asset, std::move(streamed));
    decoded = std::make_shared<DecodedPicture>();
    decoded->png = std::move(*png);
    decoded->pixels = Texture::DecodePixels(*decoded->png, &decoded->width, &decoded->height);
  }
  if (!decoded->pixels) return MakeError(who + ": image '" + asset.name + "' " + decoded->pixels.error());
  // The header agreed with the index before decoding; this compares the size of the pixels that
  // actually came out.
  if (decoded->width != asset.width || decoded->height != asset.height) {
    return MakeError(who + " decodes to a picture of another size");
  }
  // The pixels are moved, not copied, which is fine because the job is not used again. The encoded
  // bytes go along, and they are what KeepHandedBytes() later asks the texture about.
  auto texture = Texture::FromDecoded(asset.name, decoded->width, decoded->height,
                                      std::move(*decoded->pixels), std::move(decoded->png));
  return Hand(asset, std::move(texture));
}

std::shared_ptr<Texture> Bundle::Impl::Hand(AssetRecord& asset, std::shared_ptr<Texture> texture) {
  // Expired entries go at each new picture, so loading and dropping one over and over does not
  // make the list grow.
  std::erase_if(handedTextures, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
  handedTextures.push_back(texture);
  asset.texture = texture;
  return texture;
}

// --- Bundle ------------------------------------------------------------------

Bundle::Bundle(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Bundle::~Bundle() {
  // A released bundle has already taken its entry out, and another bundle may have been opened
  // under the name since.
  if (!impl_->zip) return;
  auto& registry = Registry();
  auto it = registry.find(impl_->name);
  // By the time the destructor runs, this bundle's own weak pointer has expired. An entry that is
  // still alive belongs to another bundle of the same name and stays.
  if (it != registry.end() && it->second.expired()) registry.erase(it);
}

Result<std::shared_ptr<Bundle>> Bundle::OpenFromMemory(std::vector<uint8_t> bytes) {
  auto impl = std::make_unique<Impl>();
  *impl->archive = std::move(bytes);
  // Comes before the look at the registry because the name is known only from the index. A failed
  // open leaves the registry as it was.
  if (Status s = impl->Open(); !s) return MakeError(s.error());
  auto& registry = Registry();
  auto it = registry.find(impl->name);
  if (it != registry.end()) {
    // Only a bundle that is both alive and open blocks the name. An entry left by one that is gone
    // or released is overwritten below.
    if (auto other = it->second.lock(); other && other->loaded()) {
      return MakeError(impl->Prefix() + "a bundle of that name is already open");
    }
  }
  auto bundle = std::make_shared<Bundle>(std::move(impl));
  registry[bundle->name()] = bundle;
  return bundle;
}

Result<std::shared_ptr<Bundle>> Bundle::OpenFromMemory(std::span<const uint8_t> bytes) {
  // Copies the bytes, so the caller's buffer may go as soon as this returns.
  return OpenFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

Result<std::shared_ptr<Bundle>> Bundle::OpenFile(const std::string& path) {
  const std::string who = "bundle file '" + path + "'";
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return MakeError(who + " cannot be opened: no such file");
  if (!std::filesystem::is_regular_file(status))
    return MakeError(who + " cannot be opened: not a regular file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return MakeError(who + " cannot be opened: " + ec.message());
  // Checked before the buffer is allocated; a file of exactly 1 GiB still passes.
  if (size > kMaxArchiveBytes) return MakeError(who + " is too large for a bundle");
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(who + " cannot be opened");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Fails if the file has become shorter since its size was taken. An empty file skips the read
  // and is refused by Open() as an empty archive.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return MakeError(who + " cannot be read");
  }
  auto bundle = OpenFromMemory(std::move(bytes));
  if (!bundle) return MakeError(who + ": " + bundle.error());
  return bundle;
}

const std::string& Bundle::name() const {
  return impl_->name;
}
bool Bundle::loaded() const {
  return impl_->zip != nullptr;
}

bool Bundle::Contains(std::string_view assetName) const {
  return loaded() && impl_->byName.count(assetName) > 0;
}

std::vector<std::string> Bundle::AssetNames() const {
  std::vector<std::string> names;
  if (!loaded()) return names;
  names.reserve(impl_->assets.size());
  for (const auto& a : impl_->assets) names.push_back(a.name);
  return names;
}

Result<BundleAssetKind> Bundle::KindOf(std::string_view assetName) const {
  if (!loaded()) return MakeError(impl_->Prefix() + "has been released");
  auto it = impl_->byName.find(assetName);
  if (it == impl_->byName.end()) return MakeError(impl_->Prefix() + "has no asset " + Quote(assetName));
  return impl_->assets[it->second].kind;
}

// Works from the index alone, without reading a picture. Texts have width and height 0, and only
// sheets list sprites.
std::vector<BundleAssetInfo> Bundle::Describe() const {
  std::vector<BundleAssetInfo> out;
  if (!loaded()) return out;
  for (const auto& a : impl_->assets) {
    BundleAssetInfo info{a.name, a.kind, a.size, a.width, a.height, {}};
    for (const auto& s : a.sprites) info.sprites.push_back(s.name);
    out.push_back(std::move(info));
  }
  return out;
}

Result<std::shared_ptr<TextAsset>> Bundle::LoadTextAsset(std::string_view assetName) {
  auto found = impl_->Find(assetName, BundleAssetKind::Text);
  if (!found) return MakeError(found.error());
  AssetRecord& asset = **found;
  if (auto held = asset.text.lock()) return held;
  // Gives the text its own copy of the bytes, so texts do not depend on the archive's memory and
  // KeepHandedBytes() need not deal with them.
  auto bytes = impl_->ReadEntry(asset.zipIndex, asset.size, asset.entry);
  if (!bytes) return MakeError(impl_->Prefix() + "asset " + Quote(assetName) + ": " + bytes.error());
  auto text = std::make_shared<TextAsset>(asset.name, std::move(*bytes));
  std::erase_if(impl_->handedTexts, [](const std::weak_ptr<TextAsset>& t) { return t.expired(); });
  impl_->handedTexts.push_back(text);
  asset.text = text;
  return text;
}

Result<std::string> Bundle::LoadText(std::string_view assetName) {
  auto text = LoadTextAsset(assetName);
  if (!text) return MakeError(text.error());
  // Returns a copy. The TextAsset goes at the end of this function unless someone else holds it,
  // so repeated calls may read the entry each time.
  return std::string((*text)->text());
}

Result<std::shared_ptr<Sprite>> Bundle::LoadSprite(std::string_view assetName) {
  return LoadSpriteImpl(assetName, false);
}

Result<std::shared_ptr<Sprite>> Bundle::LoadSpriteImpl(std::string_view assetName, bool deferred) {
  auto found = impl_->Find(assetName, BundleAssetKind::Sprite);
  if (!found) return MakeError(found.error());
  AssetRecord& asset = **found;
  auto texture = impl_->Picture(asset, deferred);
  if (!texture) return MakeError(texture.error());
  if (!asset.loadedSprites.empty()) {
    // A held sprite is given again only if it shows the very texture just obtained; otherwise a
    // new one is made for that texture.
    if (auto held = asset.loadedSprites[0].lock(); held && held->texture() == *texture) return held;
  }
  auto sprite = std::make_shared<Sprite>(asset.name, *texture, RectInt{0, 0, asset.width, asset.height},
                                         asset.pivot, asset.border);
  asset.loadedSprites = {sprite};
  return sprite;
}

Result<std::vector<std::shared_ptr<Sprite>>> Bundle::LoadSheet(std::string_view assetName) {
  return LoadSheetImpl(assetName, false);
}

Result<std::vector<std::shared_ptr<Sprite>>> Bundle::LoadSheetImpl(std::string_view assetName,
                                                                   bool deferred) {
  auto found = impl_->Find(assetName, BundleAssetKind::Sheet);
  if (!found) return MakeError(found.error());
  AssetRecord& asset = **found;
  auto texture = impl_->Picture(asset, deferred);
  if (!texture) return MakeError(texture.error());
  // Makes empty slots on the first load and changes nothing later, as asset.sprites keeps its
  // length.
  asset.loadedSprites.resize(asset.sprites.size());
  std::vector<std::shared_ptr<Sprite>> sprites;
  sprites.reserve(asset.sprites.size());
  for (size_t i = 0; i < asset.sprites.size(); ++i) {
    auto held = asset.loadedSprites[i].lock();
    // Each slot is judged by itself: if one sprite of three is still held, that one is returned
    // and the other two are made anew.
    if (!held || held->texture() != *texture) {
      const SpriteRecord& r = asset.sprites[i];
      held = std::make_shared<Sprite>(r.name, *texture, r.rect, r.pivot, r.border);
      asset.loadedSprites[i] = held;
    }
    sprites.push_back(std::move(held));
  }
  return sprites;
}

// Returns the sprites in index order, a sheet's in the sheet's own order, and passes over texts.
// Pictures are asked for deferred, so the call need not decode the whole bundle at once. The first
// error ends it, and the sprites gathered so far are let go.
Result<std::vector<std::shared_ptr<Sprite>>> Bundle::LoadAllSprites() {
  if (!loaded()) return MakeError(impl_->Prefix() + "has been released");
  std::vector<std::shared_ptr<Sprite>> all;
  for (const auto& asset : impl_->assets) {
    if (asset.kind == BundleAssetKind::Sprite) {
      auto sprite = LoadSpriteImpl(asset.name, true);
      if (!sprite) return MakeError(sprite.error());
      all.push_back(std::move(*sprite));
    } else if (asset.kind == BundleAssetKind::Sheet) {
      auto sheet = LoadSheetImpl(asset.name, true);
      if (!sheet) return MakeError(sheet.error());
      all.insert(all.end(), sheet->begin(), sheet->end());
    }
  }
  return all;
}

// Reads each picture's bytes on the calling thread before any worker starts on them, so the call
// itself takes time. It may be repeated: StartDecode() skips what is under way or held.
void Bundle::DecodePicturesAhead() {
  if (!loaded()) return;
  for (auto& asset : impl_->assets) {
    if (asset.kind == BundleAssetKind::Sprite || asset.kind == BundleAssetKind::Sheet)
      impl_->StartDecode(asset);
  }
}

// Closes the bundle and frees its name; a second call does nothing. With releaseLoadedAssets,
// texts and textures are released even while callers hold them; without it they are left to their
// holders.
void Bundle::Release(bool releaseLoadedAssets) {
  if (!loaded()) return;
  impl_->FinishDecodes();
  if (releaseLoadedAssets) {
    for (auto& weak : impl_->handedTextures) {
      if (auto texture = weak.lock()) texture->Release();
    }
    for (auto& weak : impl_->handedTexts) {
      if (auto text = weak.lock()) text->Release();
    }
  } else {
    impl_->KeepHandedBytes();
  }
  impl_->handedTextures.clear();
  impl_->handedTexts.clear();
  impl_->assets.clear();
  impl_->byName.clear();
  impl_->CloseArchive();
  // A new vector, not a cleared one: pictures may still share the old bytes, which are freed with
  // their last holder. It has to come after CloseArchive(), since libzip reads from the old one
  // until then.
  impl_->archive = std::make_shared<std::vector<uint8_t>>();
  auto& registry = Registry();
  auto it = registry.find(impl_->name);
  if (it != registry.end()) {
    auto registered = it->second.lock();
    // Removes the entry only if it is this bundle's own or a dead one.
    if (!registered || registered.get() == this) registry.erase(it);
  }
}

void Bundle::ReleaseAll(bool releaseLoadedAssets) {
  // Goes through a list of its own, because Release() erases from the registry and would upset a
  // loop running over it. The list also keeps each bundle alive during its release.
  for (auto& bundle : OpenBundles()) bundle->Release(releaseLoadedAssets);
  Registry().clear();
}

std::vector<std::shared_ptr<Bundle>> Bundle::OpenBundles() {
  std::vector<std::shared_ptr<Bundle>> open;
  // The map is sorted, so the bundles come in order of name. The result holds them strongly: none
  // of them can go while the caller keeps the list.
  for (auto& [name, weak] : Registry()) {
    if (auto bundle = weak.lock(); bundle && bundle->loaded()) open.push_back(std::move(bundle));
  }
  return open;
}

std::shared_ptr<Bundle> Bundle::FindOpen(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it == registry.end()) return nullptr;
  auto bundle = it->second.lock();
  // A released bundle that someone still holds counts as not open.
  return bundle && bundle->loaded() ? bundle : nullptr;
}

}  // namespace sw
