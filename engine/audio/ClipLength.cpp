/*
 * Measures a clip's duration by loading the whole file and picking header fields out of its bytes.
 * ClipSeconds selects a parser from the leading signature; both parsers check offsets against the
 * buffer size and return nothing when a field they need is missing or unusable.
 */
#include "engine/audio/ClipLength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace sw::audio {
namespace {

uint64_t Le(const uint8_t* p, int bytes) {
  return LittleEndian(p, bytes);
}

std::optional<double> WavSeconds(const std::vector<uint8_t>& b) {
  uint64_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + at;
    const uint64_t size = Le(chunk + 4, 4);
    // The byte rate sits 8 bytes into the chunk's data, hence the minimum of 12. This chunk must
    // come before the data chunk.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 12 && at + 20 <= b.size()) byteRate = Le(chunk + 16, 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      // A declared size running past the file is cut to the bytes present; 176400 bytes at 88200
      // per second give 2.0.
      return static_cast<double>(std::min<uint64_t>(size, b.size() - (at + 8))) /
             static_cast<double>(byteRate);
    }
    // Chunks are padded to even length: size 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1u);
  }
  return std::nullopt;
}

std::optional<double> OggVorbisSeconds(const std::vector<uint8_t>& b) {
  // First page: 27 header bytes, the segment table, then the identification
  // packet: 0x01 "vorbis", version (4), channels (1), rate (4).
  if (b.size() < 28) return std::nullopt;
  const size_t body = 27 + b[26];
  if (body + 16 > b.size() || b[body] != 1 || std::memcmp(b.data() + body + 1, "vorbis", 6) != 0)
    return std::nullopt;
  const uint64_t rate = Le(b.data() + body + 12, 4);
  if (rate == 0) return std::nullopt;
  // The last page's granule position is the number of samples of the stream.
  for (size_t at = b.size() - 27; at > 0; --at) {
    // Going backwards meets the last page first, and starting 27 bytes from the end leaves room
    // for its header.
    if (std::memcmp(b.data() + at, "OggS", 4) != 0) continue;
    const auto granule = static_cast<int64_t>(Le(b.data() + at + 6, 8));
    if (granule < 0) return std::nullopt;
    return static_cast<double>(granule) / static_cast<double>(rate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> ClipSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return WavSeconds(bytes);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return OggVorbisSeconds(bytes);
  return std::nullopt;
}

}  // namespace sw::audio
