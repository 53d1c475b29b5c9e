#include "engine/assets/StripedPng.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <system_error>
#endif

#include "engine/assets/BundleFormat.h"
#include "engine/assets/EdgeBleed.h"

namespace sw {
namespace {

uint32_t U32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Ancillary chunks that leave the decoded colours as they are; any other chunk
// (a palette, transparency, gamma, colour profiles …) sends the picture to libpng.
bool HarmlessChunk(std::string_view type) {
  return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME" || type == "pHYs" ||
         type == kBledChunk;
}

uint8_t PaethPredict(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Reverses one row's filter in place; `above` is null on a strip's first row
// (the caller has checked that its filter needs no row above). The pixel size
// is a constant so that the compiler can unroll the loops over a pixel.
template <size_t bpp>
void UnfilterRow(int filter, uint8_t* row, const uint8_t* above, size_t n) {
  switch (filter) {
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (above[i] >> 1));
      for (size_t i = bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + above[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
      for (size_t i = bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + PaethPredict(row[i - bpp], above[i], above[i - bpp]));
      break;
    default:
      break;
  }
}

void Unfilter(int filter, uint8_t* row, const uint8_t* above, size_t n, size_t bpp) {
  if (bpp == 3) {
    UnfilterRow<3>(filter, row, above, n);
  } else {
    UnfilterRow<4>(filter, row, above, n);
  }
}

// Feeds inflate the part of the concatenated IDAT data in [pos, end), one
// chunk's data at a time.
struct StreamReader {
  const PngStripLayout& layout;
  std::span<const uint8_t> png;
  size_t pos, end;
  size_t piece = 0;

  StreamReader(const PngStripLayout& l, std::span<const uint8_t> file, size_t begin, size_t stop)
      : layout(l), png(file), pos(begin), end(stop) {
    while (piece < layout.pieces.size() &&
           layout.pieces[piece].streamOffset + layout.pieces[piece].length <= pos)
      ++piece;
  }
  // Points z at the next bytes; false when the range is used up.
  bool Refill(z_stream& z) {
    if (pos >= end || piece >= layout.pieces.size()) return false;
    const auto& p = layout.pieces[piece];
    const size_t inPiece = pos - p.streamOffset;
    const size_t n = std::min(p.length - inPiece, end - pos);
    z.next_in = const_cast<Bytef*>(png.data() + p.fileOffset + inPiece);
    z.avail_in = static_cast<uInt>(n);
    pos += n;
    if (pos == p.streamOffset + p.length) ++piece;
    return true;
  }
  bool Exhausted(const z_stream& z) const { return pos >= end && z.avail_in == 0; }
  uint8_t ByteAt(size_t at) const {
    for (const auto& p : layout.pieces) {
      if (at >= p.streamOffset && at < p.streamOffset + p.length)
        return png[p.fileOffset + at - p.streamOffset];
    }
    return 0;
  }
};

// The Adler-32 of two pieces of data one after the other, from each piece's own
// and the second's length. (zlib's adler32_combine does the same, but its length
// type differs between the browser build's zlib and its header.)
uint32_t CombineAdler32(uint32_t first, uint32_t second, size_t secondLength) {
  constexpr uint64_t kBase = 65521;
  const uint64_t n = secondLength % kBase;
  const uint64_t a1 = first & 0xffff, b1 = first >> 16, a2 = second & 0xffff, b2 = second >> 16;
  const uint64_t a = (a1 + a2 + kBase - 1) % kBase;
  const uint64_t b = (b1 + b2 + n * a1 + kBase - n) % kBase;
  return static_cast<uint32_t>(a | (b << 16));
}

struct Inflater {
  z_stream z{};
  bool ready = false;
  Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

// The rows of strip `s` into `rgba`, whose first row is the picture's row `rowBase`.
PngStripCheck DecodeStrip(const PngStripLayout& layout, std::span<const uint8_t> png, size_t s, uint8_t* rgba,
                          uint32_t rowBase) {
  PngStripCheck result;
  const bool last = s + 1 == layout.strips.size();
  const size_t begin = layout.strips[s].offset;
  const size_t end = last ? layout.streamLength - 4 : layout.strips[s + 1].offset;
  const uint32_t firstRow = layout.strips[s].firstRow;
  const uint32_t endRow = last ? layout.height : layout.strips[s + 1].firstRow;
  const size_t bpp = static_cast<size_t>(layout.channels);
  const size_t stride = static_cast<size_t>(layout.width) * bpp;
  const size_t outStride = static_cast<size_t>(layout.width) * 4;

  Inflater inflater;
  if (!inflater.ready) return result;
  z_stream& z = inflater.z;
  StreamReader reader(layout, png, begin, end);
  // RGBA rows unfilter in place in the picture; RGB rows in two row buffers, then widen.
  std::vector<uint8_t> filterByte(1), rows(bpp == 3 ? 2 * stride : 0);
  bool ended = false;
  for (uint32_t y = firstRow; y < endRow; ++y) {
    uint8_t* row = bpp == 4 ? rgba + outStride * (y - rowBase) : rows.data() + stride * ((y - firstRow) & 1);
    const uint8_t* above =
        y == firstRow ? nullptr
                      : (bpp == 4 ? row - outStride : rows.data() + stride * ((y - firstRow + 1) & 1));
    // The filter byte, then the row.
    for (int part = 0; part < 2; ++part) {
      z.next_out = part == 0 ? filterByte.data() : row;
      z.avail_out = static_cast<uInt>(part == 0 ? 1 : stride);
      while (z.avail_out > 0) {
        if (ended) return result;  // the stream ended before the strip's rows
        if (z.avail_in == 0 && !reader.Refill(z)) return result;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
          ended = true;
        } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0)) {
          return result;
        }
      }
    }
    const int filter = filterByte[0];
    if (filter > 4 || (above == nullptr && filter >= 2)) return result;
    result.adler = static_cast<uint32_t>(adler32(result.adler, filterByte.data(), 1));
    result.adler = static_cast<uint32_t>(adler32(result.adler, row, static_cast<uInt>(stride)));
    Unfilter(filter, row, above, stride, bpp);
    if (bpp == 3) {
      uint8_t* out = rgba + outStride * (y - rowBase);
      for (size_t x = 0; x < layout.width; ++x) {
        out[x * 4] = row[x * 3];
        out[x * 4 + 1] = row[x * 3 + 1];
        out[x * 4 + 2] = row[x * 3 + 2];
        out[x * 4 + 3] = 255;
      }
    }
  }
  result.inflated = static_cast<size_t>(endRow - firstRow) * (stride + 1);
  // What remains of the strip's data must inflate to nothing: the flush marker
  // that ends a strip, or the end of the stream after the last.
  while (!ended && !reader.Exhausted(z)) {
    uint8_t spare = 0;
    z.next_out = &spare;
    z.avail_out = 1;
    if (z.avail_in == 0 && !reader.Refill(z)) break;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (z.avail_out == 0) return result;  // more data than the strip's rows
    if (rc == Z_STREAM_END) {
      ended = true;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return result;
    }
  }
  if (!reader.Exhausted(z)) return result;
  if (last) {
    result.ok = ended;
  } else {
    // Stopped between two blocks, at a byte boundary, in a block that is not the stream's last.
    const int t = z.data_type;
    result.ok = !ended && (t & 128) != 0 && (t & 64) == 0 && (t & 63) == 0;
  }
  return result;
}

}  // namespace

unsigned DecodeThreadCount() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

std::optional<PngStripLayout> ReadPngStripLayout(std::span<const uint8_t> png) {
  if (!bundle_format::IsPng(png)) return std::nullopt;
  PngStripLayout layout;
  bool haveHeader = false, haveTable = false, idatDone = false, haveEnd = false;
  size_t at = 8;
  while (!haveEnd) {
    if (png.size() - at < 12) return std::nullopt;
    const uint32_t length = U32(png.data() + at);
    if (length > 0x7fffffffu || png.size() - at - 12 < length) return std::nullopt;
    const uint8_t* typeBytes = png.data() + at + 4;
    const std::string_view type(reinterpret_cast<const char*>(typeBytes), 4);
    const uint8_t* data = typeBytes + 4;
    const uLong crc = crc32(crc32(0L, nullptr, 0), typeBytes, static_cast<uInt>(4 + length));
    if (crc != U32(data + length)) return std::nullopt;
    if (!haveHeader && type != "IHDR") return std::nullopt;
    if (type != "IDAT" && !layout.pieces.empty()) idatDone = true;
    if (type == "IHDR") {
      if (haveHeader || length != 13) return std::nullopt;
      layout.width = U32(data);
      layout.height = U32(data + 4);
      const uint8_t depth = data[8], colour = data[9];
      if (layout.width == 0 || layout.height == 0 || layout.width > kMaxPictureSide ||
          layout.height > kMaxPictureSide)
        return std::nullopt;
      if (depth != 8 || (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      layout.channels = colour == 2 ? 3 : 4;
      haveHeader = true;
    } else if (type == "swSt") {
      if (haveTable || !layout.pieces.empty() || length < 4) return std::nullopt;
      const uint32_t count = U32(data);
      if (count == 0 || count > layout.height || length != 4 + 8 * static_cast<uint64_t>(count))
        return std::nullopt;
      for (uint32_t i = 0; i < count; ++i)
        layout.strips.push_back({U32(data + 4 + 8 * i), U32(data + 8 + 8 * i)});
      haveTable = true;
    } else if (type == "IDAT") {
      if (idatDone) return std::nullopt;
      layout.pieces.push_back({at + 8, layout.streamLength, length});
      layout.streamLength += length;
    } else if (type == "IEND") {
      if (length != 0) return std::nullopt;
      haveEnd = true;
    } else if (!HarmlessChunk(type)) {
      return std::nullopt;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (!haveTable || layout.pieces.empty() || layout.streamLength < 2 + 4) return std::nullopt;
  // The strip table: the first strip at row 0 just after the zlib header, then rows and offsets
  // increasing, every strip with at least one row and one byte of data.
  const auto& strips = layout.strips;
  if (strips[0].firstRow != 0 || strips[0].offset != 2) return std::nullopt;
  for (size_t i = 1; i < strips.size(); ++i) {
    if (strips[i].firstRow <= strips[i - 1].firstRow || strips[i].offset <= strips[i - 1].offset)
      return std::nullopt;
  }
  if (strips.back().firstRow >= layout.height || strips.back().offset >= layout.streamLength - 4)
    return std::nullopt;
  // A zlib header for deflate without a preset dictionary.
  StreamReader reader(layout, png, 0, 2);
  const uint8_t cmf = reader.ByteAt(0), flg = reader.ByteAt(1);
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0)
    return std::nullopt;
  return layout;
}

namespace {

// Deflate packs at most about 1032 bytes into one: a stream too short for the
// picture's rows is not worth a picture-sized buffer (libpng reports it).
bool PlausibleLength(const PngStripLayout& layout) {
  const size_t bpp = static_cast<size_t>(layout.channels);
  return layout.streamLength * 1032 >= (layout.width * bpp + 1) * layout.height;
}

// The whole stream's Adler-32, from the strips' own, against the stream's trailer.
bool AdlerMatches(const PngStripLayout& layout, std::span<const uint8_t> png,
                  const std::vector<PngStripCheck>& strips) {
  uint32_t adler = strips[0].adler;
  for (size_t s = 1; s < strips.size(); ++s)
    adler = CombineAdler32(adler, strips[s].adler, strips[s].inflated);
  StreamReader reader(layout, png, 0, layout.streamLength);
  uint8_t trailer[4];
  for (size_t i = 0; i < 4; ++i) trailer[i] = reader.ByteAt(layout.streamLength - 4 + i);
  return adler == U32(trailer);
}

// Inflates and unfilters every strip of the picture on up to `maxThreads` threads; `out(s)` is where
// strip s's first row goes (its rows follow). False when anything is inconsistent, the whole
// stream's Adler-32 included.
template <typename Out>
bool DecodeStrips(const PngStripLayout& layout, std::span<const uint8_t> png, unsigned maxThreads, Out out) {
  const size_t count = layout.strips.size();
  std::vector<PngStripCheck> results(count);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t s = next++; s < count && !failed; s = next++) {
      results[s] = DecodeStrip(layout, png, s, out(s), layout.strips[s].firstRow);
      if (!results[s].ok) failed = true;
    }
  };
#if defined(__EMSCRIPTEN__)
  (void)maxThreads;
  work();
#else
  if (maxThreads == 0) maxThreads = DecodeThreadCount();
  {
    std::vector<std::jthread> helpers;
    // A thread that cannot be started leaves its strips to the others.
    try {
      for (size_t k = 1; k < std::min<size_t>(count, maxThreads); ++k) helpers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
  }
#endif
  return !failed && AdlerMatches(layout, png, results);
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeStripedPng(std::span<const uint8_t> png, int* width, int* height,
                                                     unsigned maxThreads) {
  auto layout = ReadPngStripLayout(png);
  if (!layout || !PlausibleLength(*layout)) return std::nullopt;
  std::vector<uint8_t> rgba(static_cast<size_t>(layout->width) * layout->height * 4);
  const size_t stride = static_cast<size_t>(layout->width) * 4;
  if (!DecodeStrips(*layout, png, maxThreads,
                    [&](size_t s) { return rgba.data() + stride * layout->strips[s].firstRow; }))
    return std::nullopt;
  *width = static_cast<int>(layout->width);
  *height = static_cast<int>(layout->height);
  return rgba;
}

bool DecodeStripedRows(std::span<const uint8_t> png, const PngStripLayout& layout, uint32_t firstRow,
                       uint32_t endRow, const StripSink& take) {
  if (!PlausibleLength(layout)) return false;
  endRow = std::min(endRow, layout.height);
  const size_t stride = static_cast<size_t>(layout.width) * 4;
  std::vector<uint8_t> rgba;
  for (size_t s = 0; s < layout.strips.size(); ++s) {
    const uint32_t a = layout.strips[s].firstRow;
    const uint32_t b = s + 1 < layout.strips.size() ? layout.strips[s + 1].firstRow : layout.height;
    if (b <= firstRow || a >= endRow) continue;
    rgba.resize(stride * (b - a));
    if (!DecodeStrip(layout, png, s, rgba.data(), a).ok) return false;
    take(a, b - a, rgba);
  }
  return true;
}

StripStream::StripStream(EncodedBytes png, PngStripLayout layout, unsigned maxHeld, unsigned maxThreads)
    : png_(std::move(png)),
      layout_(std::move(layout)),
      maxHeld_(std::max(maxHeld, 1u)),
      results_(layout_.strips.size()) {
  failed_ = !PlausibleLength(layout_);
#if defined(__EMSCRIPTEN__)
  (void)maxThreads;
#else
  // Helpers for as many cores as a whole decode would take, and no more than the strips that may
  // be held at once (more could only wait for room).
  const unsigned helpers = std::min(maxThreads == 0 ? DecodeThreadCount() : maxThreads - 1, maxHeld_);
  try {
    for (unsigned k = 0; k < helpers && k < layout_.strips.size(); ++k)
      helpers_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Whoever takes the strips decodes what no helper does.
  }
  helperCount_ = helpers_.size();
#endif
}

StripStream::~StripStream() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
  }
  changed_.notify_all();
#if !defined(__EMSCRIPTEN__)
  helpers_.clear();  // joins them
#endif
}

uint32_t StripStream::EndRow(size_t s) const {
  return s + 1 < layout_.strips.size() ? layout_.strips[s + 1].firstRow : layout_.height;
}

void StripStream::Decode(size_t s) {
  const uint32_t firstRow = layout_.strips[s].firstRow, rows = EndRow(s) - firstRow;
  std::vector<uint8_t> rgba(size_t{layout_.width} * 4 * rows);
  const PngStripCheck r = DecodeStrip(layout_, *png_, s, rgba.data(), firstRow);
  if (r.ok && layout_.channels == 4) {
    // The rows whose neighbours are all in this strip; its first and last rows bleed as it is
    // handed over, beside the strips around it.
    const size_t stride = size_t{layout_.width} * 4;
    for (uint32_t y = 1; y + 1 < rows; ++y) {
      uint8_t* row = rgba.data() + stride * y;
      BleedRow(row, row - stride, row + stride, static_cast<int>(layout_.width));
    }
  }
  {
    std::lock_guard lock(m_);
    results_[s] = r;
    if (r.ok)
      ready_.emplace(s, std::move(rgba));
    else
      failed_ = true;
  }
  changed_.notify_all();
}

void StripStream::Hand(size_t s, std::vector<uint8_t>& rgba, const StripSink& take) {
  const uint32_t a = layout_.strips[s].firstRow, b = EndRow(s), n = b - a;
  if (layout_.channels != 4) {
    take(a, n, rgba);
    return;
  }
  const int w = static_cast<int>(layout_.width);
  const size_t stride = size_t{layout_.width} * 4;
  const bool last = b == layout_.height;
  uint8_t* first = rgba.data();
  if (a > 0) {  // the strip before's last row, which needed this strip's first
    BleedRow(pending_.data(), a >= 2 ? above_.data() : nullptr, first, w);
    take(a - 1, 1, pending_);
  }
  if (n >= 2 || last)
    BleedRow(first, a > 0 ? pending_.data() : nullptr, n >= 2 ? first + stride : nullptr, w);
  if (last && n >= 2) BleedRow(first + stride * (n - 1), first + stride * (n - 2), nullptr, w);
  const uint32_t now = last ? n : n - 1;
  if (now > 0) take(a, now, std::span<const uint8_t>(first, stride * now));
  if (last) return;
  if (n >= 2)
    above_.assign(first + stride * (n - 2), first + stride * (n - 1));
  else
    above_ = std::move(pending_);
  pending_.assign(first + stride * (n - 1), first + stride * n);
}

void StripStream::Help() {
  for (;;) {
    size_t s;
    {
      std::unique_lock lock(m_);
      changed_.wait(lock, [&] { return stopping_ || failed_ || next_ >= results_.size() || HasRoom(); });
      if (stopping_ || failed_ || next_ >= results_.size()) return;
      s = next_++;
      ++held_;
    }
    Decode(s);
  }
}

StripStream::State StripStream::Take(const StripSink& take, bool wait) {
  std::unique_lock lock(m_);
  unsigned decodedHere = 0;
  while (!failed_ && taken_ < results_.size()) {
    if (auto it = ready_.find(taken_); it != ready_.end()) {
      const size_t s = taken_;
      std::vector<uint8_t> rgba = std::move(it->second);
      ready_.erase(it);
      lock.unlock();
      Hand(s, rgba, take);
      rgba = {};
      lock.lock();
      --held_;
      ++taken_;
      changed_.notify_all();
    } else if (next_ < results_.size() && HasRoom() &&
               (wait || (helperCount_ == 0 && decodedHere < maxHeld_))) {
      // No helper has it in hand: decoded here (without helpers, at most maxHeld a call when not
      // waiting, so that a frame is not held up by the whole picture).
      const size_t s = next_++;
      ++held_;
      ++decodedHere;
      lock.unlock();
      Decode(s);
      lock.lock();
    } else if (wait) {
      changed_.wait(lock);
    } else {
      break;
    }
  }
  if (failed_) return State::Failed;
  if (taken_ < results_.size()) return State::Pending;
  if (!checked_) {
    checked_ = true;
    failed_ = !AdlerMatches(layout_, *png_, results_);
  }
  return failed_ ? State::Failed : State::Done;
}

}  // namespace sw
