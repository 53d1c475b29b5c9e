#pragma once
// How long a clip file sounds, read from its headers without decoding it: PCM
// WAV (the data chunk over the byte rate) and Ogg Vorbis (the last page's
// sample position over the stream's rate). Internal to engine/audio; the null
// output uses it to know how long a voice would be speaking.

#include <filesystem>
#include <optional>

namespace sw::audio {

// Seconds of sound, or nothing for another format or a damaged file.
std::optional<double> ClipSeconds(const std::filesystem::path& file);

}  // namespace sw::audio
