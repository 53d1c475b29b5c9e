#include "game/audio/AudioContainer.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/audio/Sounds.h"
#include "game/foundation/AppServices.h"

namespace sprig::Audio {
namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Seconds of sound in a RIFF/WAVE file: the data chunk's size over the byte rate of
// its format chunk. 0 for anything else or anything damaged.
float WavSeconds(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return 0;
  uint32_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 12 && at + 8 + 12 <= bytes.size())
      byteRate = Le32(chunk + 16);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return 0;
      const uint64_t available = bytes.size() - (at + 8);
      return static_cast<float>(static_cast<double>(std::min<uint64_t>(size, available)) / byteRate);
    }
    at += 8 + static_cast<size_t>(size) + (size & 1u);
  }
  return 0;
}

// Lengths measured so far this run, by clip name.
struct ClipLengths {
  std::map<std::string, float, std::less<>> seconds;
  std::vector<std::string> files;
  bool listed = false;
};

float MeasureClip(std::string_view name) {
  if (!AppServices::installed()) return 0;
  ClipLengths& cache = sw::Engine::Get().Service<ClipLengths>();
  if (auto it = cache.seconds.find(name); it != cache.seconds.end()) return it->second;
  const std::filesystem::path folder = AppServices::Folders().packageFolder() / "Audio";
  if (!cache.listed) {
    cache.listed = true;
    if (auto files = sw::files::ListFiles(folder)) cache.files = std::move(files.value());
  }
  // The name is only compared with the files the folder holds; it never becomes a path itself.
  float seconds = 0;
  const std::string wanted = std::string(name) + ".wav";
  for (const std::string& file : cache.files) {
    if (file != wanted) continue;
    if (auto bytes = sw::files::ReadFile(folder / file)) seconds = WavSeconds(bytes.value());
  }
  cache.seconds.emplace(std::string(name), seconds);
  return seconds;
}

}  // namespace

AudioClip AudioClip::Named(std::string_view name) {
  return AudioClip{std::string(name), MeasureClip(name)};
}

void AudioContainer::Dump(sw::DumpFields& out) const {
  out.Add("music", music ? music->name : "");
  out.Add("altMusic", altMusic ? altMusic->name : "");
  out.Add("effects", static_cast<int64_t>(audioContainer.size()));
}

const AudioClip* AudioContainer::FindEffect(std::string_view clipName) const {
  for (const AudioClip& clip : audioContainer) {
    if (clip.name == clipName) return &clip;
  }
  return nullptr;
}

void AudioContainer::AddStandardEffects() {
  for (std::string_view name :
       {Sounds::BackButton, Sounds::NavigationButton, Sounds::ClosingSound, Sounds::ArrowSwipe,
        Sounds::ParentGateFail, Sounds::CategoryUnlock, Sounds::PuzzleClick, Sounds::TapSuccess,
        Sounds::FinalTapSuccess, Sounds::HintButton}) {
    audioContainer.push_back(AudioClip::Named(name));
  }
  for (int star = 1; star <= 3; ++star) audioContainer.push_back(AudioClip::Named(Sounds::Star(star)));
}

AudioContainer* AudioContainer::Create(sw::Object* parent, std::string_view musicName,
                                       std::string_view altMusicName) {
  sw::Object* holder = sw::Object::Create(std::string(OBJECT_NAME), parent);
  auto* container = holder->AddComponent<AudioContainer>();
  container->AddStandardEffects();
  if (!musicName.empty()) container->music = AudioClip::Named(musicName);
  if (!altMusicName.empty()) container->altMusic = AudioClip::Named(altMusicName);
  return container;
}

}  // namespace sprig::Audio
