#include "engine/audio/ClipLength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace sw::audio {
namespace {

uint64_t Le(const uint8_t* p, int bytes) {
  return LittleEndian(p, bytes);
}

// Up to n bytes of the file from `at` (fewer at its end).
std::vector<uint8_t> ReadAt(std::ifstream& in, uint64_t at, size_t n) {
  std::vector<uint8_t> bytes(n);
  in.clear();
  in.seekg(static_cast<std::streamoff>(at));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
  bytes.resize(in ? n : static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  return bytes;
}

// The chunks' headers only: a clip's length never needs its sound, and the menu's music alone is
// most of a megabyte.
std::optional<double> WavSeconds(std::ifstream& in, uint64_t fileSize) {
  uint64_t byteRate = 0;
  uint64_t at = 12;
  while (at + 8 <= fileSize) {
    const std::vector<uint8_t> chunk = ReadAt(in, at, 20);
    if (chunk.size() < 8) return std::nullopt;
    const uint64_t size = Le(chunk.data() + 4, 4);
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 12 && chunk.size() >= 20)
      byteRate = Le(chunk.data() + 16, 4);
    if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      return static_cast<double>(std::min<uint64_t>(size, fileSize - (at + 8))) /
             static_cast<double>(byteRate);
    }
    at += 8 + size + (size & 1u);
  }
  return std::nullopt;
}

// The first page and the last: an Ogg page is at most 65,307 bytes, so the last one starts within
// the file's last 64 KiB.
std::optional<double> OggVorbisSeconds(std::ifstream& in, uint64_t fileSize) {
  // First page: 27 header bytes, the segment table, then the identification
  // packet: 0x01 "vorbis", version (4), channels (1), rate (4).
  const std::vector<uint8_t> b = ReadAt(in, 0, 27 + 255 + 16);
  if (b.size() < 28) return std::nullopt;
  const size_t body = 27 + b[26];
  if (body + 16 > b.size() || b[body] != 1 || std::memcmp(b.data() + body + 1, "vorbis", 6) != 0)
    return std::nullopt;
  const uint64_t rate = Le(b.data() + body + 12, 4);
  if (rate == 0) return std::nullopt;
  // The last page's granule position is the number of samples of the stream (a page found at
  // the file's very start is not taken for the last).
  constexpr uint64_t kTail = 65536;
  uint64_t from = fileSize > kTail ? fileSize - kTail : 0;
  std::vector<uint8_t> tail = ReadAt(in, from, static_cast<size_t>(fileSize - from));
  auto lastPage = [&]() -> std::optional<size_t> {
    if (tail.size() < 27) return std::nullopt;
    for (size_t at = tail.size() - 27; from + at > 0; --at) {
      if (std::memcmp(tail.data() + at, "OggS", 4) == 0) return at;
      if (at == 0) break;
    }
    return std::nullopt;
  };
  std::optional<size_t> page = lastPage();
  if (!page && from > 0) {
    // No page in the tail: a damaged file, looked through whole as a last resort.
    from = 0;
    tail = ReadAt(in, 0, static_cast<size_t>(fileSize));
    page = lastPage();
  }
  if (!page) return std::nullopt;
  const auto granule = static_cast<int64_t>(Le(tail.data() + *page + 6, 8));
  if (granule < 0) return std::nullopt;
  return static_cast<double>(granule) / static_cast<double>(rate);
}

}  // namespace

std::optional<double> ClipSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end < 0) return std::nullopt;
  const auto fileSize = static_cast<uint64_t>(end);
  const std::vector<uint8_t> head = ReadAt(in, 0, 12);
  if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
      std::memcmp(head.data() + 8, "WAVE", 4) == 0)
    return WavSeconds(in, fileSize);
  if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) return OggVorbisSeconds(in, fileSize);
  return std::nullopt;
}

}  // namespace sw::audio
