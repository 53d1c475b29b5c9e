#pragma once
// Reading clip files for the mixer: Ogg Vorbis through libvorbisfile and WAV (PCM
// and float streamed from the file; other encodings through SDL's WAV loader),
// told apart by their first bytes. Internal to engine/audio.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/Result.h"

namespace sw::audio {

// The file as a source decoded piece by piece (the music), or why it cannot be.
Result<std::unique_ptr<MusicSource>> OpenSource(const std::filesystem::path& file);

// The whole file decoded and converted to the mixer's format at `rate` (effects, voices).
Result<std::shared_ptr<const Clip>> DecodeClip(const std::filesystem::path& file, int rate);

}  // namespace sw::audio
