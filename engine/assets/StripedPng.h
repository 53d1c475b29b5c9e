#pragma once
// Decoding a striped PNG picture in parallel. The content generator writes its
// large pictures as standard PNG files whose zlib stream is fully flushed at the
// start of every strip of rows, each strip's first row filtered without the row
// above, with a private chunk "swSt" before the IDAT data listing where each
// strip begins (docs/bundle-format.md). Each strip then inflates and unfilters
// on a thread of its own, into its rows of the one picture.
//
// Anything unexpected (no strip table, a picture that is not 8-bit RGB or RGBA
// or is interlaced, chunks that would change its colours, a bad CRC, offsets
// out of range or not increasing, a strip that does not end where the next
// begins, an inflate error or a wrong length, a strip's first row filtered with
// the row above, a wrong Adler-32) makes the decoder give up on the whole
// picture: the caller then decodes it with libpng, so the result is always
// libpng's.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "engine/assets/EncodedBytes.h"

namespace sw {

// The largest side a decoded picture may have (a 16k x 16k picture is 1 GiB of pixels).
constexpr uint32_t kMaxPictureSide = 16384;

// The threads a picture's decoding may take: one a core, 2 to 8.
unsigned DecodeThreadCount();

struct PngStripLayout {
  struct Strip {
    uint32_t firstRow = 0;
    uint32_t offset = 0;  // where its deflate data begins in the concatenated IDAT data
  };
  // One IDAT chunk's data: where it lies in the file and in the concatenated stream.
  struct Piece {
    size_t fileOffset = 0;
    size_t streamOffset = 0;
    size_t length = 0;
  };
  uint32_t width = 0, height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<Strip> strips;
  std::vector<Piece> pieces;
  size_t streamLength = 0;
};

// What decoding one strip found: whether it is sound, and the Adler-32 and length of its
// inflated bytes (the whole stream's checksum is combined from the strips').
struct PngStripCheck {
  bool ok = false;
  uint32_t adler = 1;
  size_t inflated = 0;
};

// The strip layout of a PNG file, checked against its chunks (each chunk's CRC,
// the header, the strip table, the zlib header): nullopt when the file is not a
// striped picture the parallel decoder takes.
std::optional<PngStripLayout> ReadPngStripLayout(std::span<const uint8_t> png);

// Decodes a striped picture to RGBA8 (straight alpha, rows top to bottom) on up
// to `maxThreads` threads (0: as many as the machine offers, at most 8; the
// browser build decodes the strips one after the other). nullopt when the
// picture is not one or anything in it is inconsistent; width and height are
// set only on success.
std::optional<std::vector<uint8_t>> DecodeStripedPng(std::span<const uint8_t> png, int* width, int* height,
                                                     unsigned maxThreads = 0);

// Receives `rows` decoded rows from `firstRow` on (RGBA8, straight alpha).
using StripSink = std::function<void(uint32_t firstRow, uint32_t rows, std::span<const uint8_t> rgba)>;

// Decodes, one after the other, the strips of a striped picture (of `layout`) that hold rows
// firstRow to endRow - 1, and hands each whole strip to `take` (RGBA8, straight alpha, the colours
// of transparent pixels as stored), its buffer reused for the next: a reader of a few rows (an
// object's halo in a sheet) never holds the whole picture. False at the first strip that is not
// sound (those before it were handed over); the whole stream's Adler-32 is not checked.
bool DecodeStripedRows(std::span<const uint8_t> png, const PngStripLayout& layout, uint32_t firstRow,
                       uint32_t endRow, const StripSink& take);

// Decodes a striped picture a few strips ahead of whoever takes them, holding at
// most `maxHeld` strips decoded, whether or not the taker waits: a backend
// uploads each strip as it comes (over several frames, while a loading screen
// shows), so the picture is never whole in memory beside its copy in the
// graphics driver. A taker that waits for the rest decodes beside the helpers.
// Rows are handed over in order; an RGBA picture's transparent pixels get their
// visible neighbours' colour on the way, as Texture::DecodePixels gives them, so
// the last row of each strip but the last waits for the next strip. Helper
// threads (no more than maxHeld) decode as long as there is room; the browser
// build, which has none, decodes in Take. Destroying the stream stops the
// helpers (their strips are dropped).
class StripStream {
 public:
  // maxThreads: the threads that decode, the taker's included (n - 1 helpers); 0 a helper for
  // each core the machine offers, 2 to 8; 1 none (the taker then decodes at most maxHeld strips a
  // Take when not waiting, as in the browser).
  StripStream(EncodedBytes png, PngStripLayout layout, unsigned maxHeld, unsigned maxThreads = 0);
  ~StripStream();
  StripStream(const StripStream&) = delete;
  StripStream& operator=(const StripStream&) = delete;

  enum class State { Pending, Done, Failed };
  // Hands the rows decoded so far to `take`, on the calling thread, top to bottom; with `wait`,
  // every row left, decoding or waiting for each strip. Done once every row is handed over and
  // the whole stream's checksum holds; Failed when anything in the picture is inconsistent (rows
  // may have been handed over by then: decode the picture another way over them).
  State Take(const StripSink& take, bool wait);
  // Strips decoded or decoding and not yet handed over (at most maxHeld).
  size_t held() const {
    std::lock_guard lock(m_);
    return held_;
  }

 private:
  uint32_t EndRow(size_t strip) const;
  bool HasRoom() const { return held_ < maxHeld_; }
  void Decode(size_t strip);
  void Help();
  // Hands strip s's rows over (taker's thread), bleeding the rows at its edges.
  void Hand(size_t strip, std::vector<uint8_t>& rgba, const StripSink& take);

  const EncodedBytes png_;
  const PngStripLayout layout_;
  const unsigned maxHeld_;
  mutable std::mutex m_;
  std::condition_variable changed_;
  std::map<size_t, std::vector<uint8_t>> ready_;  // decoded strips not yet handed over
  std::vector<PngStripCheck> results_;
  size_t next_ = 0, held_ = 0, taken_ = 0;  // held: being decoded or waiting to be taken
  bool failed_ = false, stopping_ = false, checked_ = false;
  size_t helperCount_ = 0;
  // RGBA only (taker's thread): the last row handed on, still waiting for the row below it, and
  // the row above that one.
  std::vector<uint8_t> pending_, above_;
#if !defined(__EMSCRIPTEN__)
  std::vector<std::jthread> helpers_;  // last: joined before the rest goes
#endif
};

}  // namespace sw
