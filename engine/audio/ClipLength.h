#pragma once
// How long a clip file sounds, read from its headers without decoding it: PCM
// WAV (the data chunk over the byte rate) and Ogg Vorbis (the last page's
// sample position over the stream's rate), reading those headers and no more. The null output
// uses it to know how long a voice would be speaking, the game for its clips' lengths.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace sw::audio {

// The unsigned number of `bytes` bytes (at most 8) at p, little-endian, as RIFF and Ogg headers
// store them.
inline uint64_t LittleEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Seconds of sound, or nothing for another format or a damaged file.
std::optional<double> ClipSeconds(const std::filesystem::path& file);

}  // namespace sw::audio
