#pragma once
// Textures hold their decoded pixels on the CPU (RGBA8, straight alpha, rows
// top to bottom; a page of glyphs one byte of coverage a pixel) and lend them to
// whichever render backend draws them; the backend caches its own GPU copy,
// keyed by the texture's version.
//
// A decoded picture remembers its encoded bytes: once a backend has its copy
// it drops the decoded pixels (DropPixels), and pixels() decodes them again
// for whoever reads them later (a silhouette, a re-upload after the graphics
// device was lost). Pictures made from pixels keep them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/EncodedBytes.h"
#include "engine/core/Result.h"
#include "engine/math/Rect.h"

namespace sw {

class StripStream;

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> FromPixels(std::string name, int width, int height,
                                             std::vector<uint8_t> rgba);
  // A picture of coverage alone (a page of glyphs): one byte a pixel, its alpha, drawn white.
  // Backends expand it to RGBA a few rows at a time as they upload it: its only copy on this side
  // is a quarter of an RGBA picture's.
  static std::shared_ptr<Texture> FromCoverage(std::string name, int width, int height,
                                               std::vector<uint8_t> alpha);
  // One colour everywhere (used for plain rectangles and tests).
  static std::shared_ptr<Texture> Solid(std::string name, int width, int height, uint32_t rgba);
  // Decodes PNG (or any format SDL_image reads) from memory.
  static Result<std::shared_ptr<Texture>> Decode(std::string name, std::span<const uint8_t> bytes);
  // Decodes to RGBA8 pixels without making a texture (any thread); PNG through libpng (striped
  // pictures strip by strip in parallel, engine/assets/StripedPng.h), other formats through
  // SDL_image. Transparent pixels get their visible neighbours' colour.
  static Result<std::vector<uint8_t>> DecodePixels(std::span<const uint8_t> bytes, int* width, int* height);
  // A texture of pixels decoded from `encoded`, which it keeps to decode them again once dropped.
  static std::shared_ptr<Texture> FromDecoded(std::string name, int width, int height,
                                              std::vector<uint8_t> rgba, EncodedBytes encoded);
  // A picture of the given size that decodes `encoded` when its pixels are first read (or when a
  // backend decodes what a frame needs, DecodeForDrawing). A picture that cannot be decoded logs a
  // "brask error" once and stays empty.
  static std::shared_ptr<Texture> Deferred(std::string name, int width, int height, EncodedBytes encoded);
  // Decodes the pixels of every texture given that lacks them, on worker threads (main thread).
  static void DecodeForDrawing(std::span<const Texture* const> textures);

  // Large pictures stored as striped PNGs (the content's pictures and object sheets) can decode
  // ahead a few strips of rows at a time, each strip going to the backend as it comes: the picture
  // is then never decoded whole beside the backend's copy of it (which the driver makes whole at
  // once).
  static constexpr int64_t kStripPicturePixels = int64_t{1} << 18;
  // Such a picture, starting to decode so at once for the first backend that takes its strips
  // (TakeStreamed); null for any other picture. Rows come as DecodePixels gives them (transparent
  // pixels with their neighbours' colour).
  static std::shared_ptr<Texture> Streamed(std::string name, int width, int height, EncodedBytes encoded);
  // The pictures whose strips are decoding (main thread): backends take them frame by frame.
  static std::vector<std::shared_ptr<const Texture>> Streaming();
  bool streaming() const { return stream_ != nullptr; }
  // Whether a streamed picture has no alpha channel (every pixel opaque).
  bool streamsOpaque() const { return streamsOpaque_; }
  enum class StreamState { Pending, Done, Failed };
  using RowSink = std::function<void(int firstRow, int rows, std::span<const uint8_t> rgba)>;
  // Hands the rows decoded so far to `take`, top to bottom (with `wait`, every one left). Done: the whole
  // picture has been handed over (its pixels are as dropped: pixels() decodes them again). Failed:
  // the picture turned out damaged part-way; pixels() decodes it whole, as any other, or logs why
  // it cannot. Both end the stream.
  StreamState TakeStreamed(const RowSink& take, bool wait) const;
  // Ends the stream unfinished (a backend that cannot take it); pixels() decodes as usual.
  void StopStreaming() const;
  // Reads a picture file: a PNG decodes when first drawn (or taken decoded from Prefetch).
  static Result<std::shared_ptr<Texture>> LoadFile(const std::string& path);
  // The same for a picture drawn at most maxWidth x maxHeight pixels: one larger than that is held
  // at the largest size of its own shape within them, resampled (ResampleRgba) whenever it decodes.
  static Result<std::shared_ptr<Texture>> LoadFileWithin(const std::string& path, int maxWidth,
                                                         int maxHeight);
  // Starts reading and decoding picture files on worker threads, for LoadFile to take decoded
  // (waiting for one still decoding): a start that knows which pictures its first frame draws
  // decodes them while the render device starts, instead of in that frame. A file missing or
  // damaged is left for LoadFile to read and report as it would. Not in the browser build (no
  // threads to spare).
  static void Prefetch(std::vector<std::string> paths);
  // Waits for the prefetch and drops what LoadFile did not take (after the first frame).
  static void ForgetPrefetched();
  // How many prefetched pictures LoadFile took decoded since the program started (for tests).
  static size_t prefetchTakenCount();

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the pixels are coverage, one byte a pixel (FromCoverage), rather than RGBA8.
  bool coverage() const { return coverage_; }
  // A coverage picture whose rows from `rows` down are never drawn (a page of glyphs that fills
  // from the top): backends upload only the rows above.
  void SetRowsInUse(int rows) { rowsInUse_ = rows; }
  int rowsInUse() const { return rowsInUse_ < 0 ? height_ : std::min(rowsInUse_, height_); }
  // Hands rows firstRow to firstRow + rows - 1 (within the picture) to `take`, top to bottom, in
  // bands (RGBA8, or a coverage picture's one byte a pixel; the colour of a wholly transparent pixel
  // may be its stored one): from the pixels when they are resident; else a striped picture decodes
  // only the strips that hold those rows, one at a time (an object's halo in a sheet whose pixels
  // went once uploaded), and any other decodes whole for this and drops its pixels again (main
  // thread).
  void ReadRows(int firstRow, int rows, const RowSink& take) const;
  // Decodes the pixels again when they were dropped (main thread).
  const std::vector<uint8_t>& pixels() const {
    if (pixels_.empty() && encoded_) Redecode();
    return pixels_;
  }
  // How many of its encoded bytes lie in `memory` (a bundle's archive, which they keep alive).
  size_t encodedBytesIn(std::span<const uint8_t> memory) const;
  // Makes its encoded bytes a copy of its own (their bundle's archive can go).
  void CopyEncodedBytes() const;
  // Frees the decoded pixels when they can be decoded again (backends call it after their upload).
  void DropPixels() const;
  bool pixelsResident() const { return !pixels_.empty(); }
  // Whether reading pixels() would decode them first.
  bool pixelsPending() const { return pixels_.empty() && encoded_ != nullptr; }
  // Replaces the pixels (and size); backends re-upload on the next draw.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  // For a texture's owner that changes its pixels in place (a glyph atlas adding glyphs), without
  // a second copy: edit mutablePixels(), then MarkChanged() has backends upload them again.
  std::vector<uint8_t>& mutablePixels() {
    StopStreaming();
    encoded_.reset();
    return pixels_;
  }
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  // Drops the pixels for good (a bundle released with its assets does this).
  void Release() {
    SetPixels(0, 0, {});
    released_ = true;
  }
  // How many times pixels were decoded after their texture was made: deferred, or dropped and read
  // again (for tests and diagnostics).
  static uint64_t redecodeCount();
  bool released() const { return released_; }
  // Unique for the life of the process; backends key their caches by it.
  uint64_t id() const { return id_; }

  // Whether the texture is sampled with linear filtering (default) or nearest.
  bool linearFilter = true;

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  void Redecode() const;
  // Its encoded picture decoded, at the texture's size (any thread).
  Result<std::vector<uint8_t>> DecodeEncoded(int* width, int* height) const;
  void TakeDecoded(Result<std::vector<uint8_t>> px, int width, int height) const;

  mutable std::vector<uint8_t> pixels_;
  mutable EncodedBytes encoded_;
  mutable std::unique_ptr<StripStream> stream_;  // while decoding strip by strip
  bool streamsOpaque_ = false;
  bool coverage_ = false;
  bool resampled_ = false;  // held smaller than its encoded picture (LoadFileWithin)
  int rowsInUse_ = -1;      // all
  uint64_t version_ = 1;
  uint64_t id_ = 0;
  bool released_ = false;
};

// Lets a backend forget its GPU copy when a texture goes away.
using TextureReleaseHook = void (*)(uint64_t textureId);
void AddTextureReleaseHook(TextureReleaseHook hook);
void RemoveTextureReleaseHook(TextureReleaseHook hook);

}  // namespace sw
