/*
 * Builds a container of audio clips under a parent object: optional main and alternative music
 * plus a list of effects that FindEffect searches by name. Every clip made here goes through
 * AudioClip::Named, which pairs the name with the length of its WAV file. The folder listing and
 * the measured lengths sit in an engine service shared by all containers, so a name is measured
 * once however many containers use it.
 */
#include "game/audio/AudioContainer.h"

#include <map>

#include "engine/audio/ClipLength.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/audio/Sounds.h"
#include "game/foundation/AppServices.h"

namespace sprig::Audio {
namespace {

// Lengths measured so far this run, by clip name.
struct ClipLengths {
  // The std::less<> comparator lets find() take a string_view without building a string first.
  std::map<std::string, float, std::less<>> seconds;
  std::vector<std::string> files;
  bool listed = false;
};

float MeasureClip(std::string_view name) {
  // This return comes before the cache is touched, so a 0 given while the services are missing is
  // not remembered and a later call can still measure the clip.
  if (!AppServices::installed()) return 0;
  ClipLengths& cache = sw::Engine::Get().Service<ClipLengths>();
  if (auto it = cache.seconds.find(name); it != cache.seconds.end()) return it->second;
  const std::filesystem::path folder = AppServices::Folders().packageFolder() / "Audio";
  if (!cache.listed) {
    // Set before the listing is tried, so a failed attempt is not repeated; the list then stays
    // empty and clips not yet measured get length 0.
    cache.listed = true;
    if (auto files = sw::files::ListFiles(folder)) cache.files = std::move(files.value());
  }
  // The name is only compared with the files the folder holds; it never becomes a path itself.
  float seconds = 0;
  const std::string wanted = std::string(name) + ".wav";
  for (const std::string& file : cache.files) {
    if (file != wanted) continue;
    seconds = static_cast<float>(sw::audio::ClipSeconds(folder / file).value_or(0));
  }
  // A 0 for a missing or unreadable file is stored as well, which spares later calls the search
  // but also means a file added during the run is not noticed.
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

// The pointer leads into audioContainer, so do not hold it across changes to that list. If a name
// occurs twice, the first entry is returned.
const AudioClip* AudioContainer::FindEffect(std::string_view clipName) const {
  for (const AudioClip& clip : audioContainer) {
    if (clip.name == clipName) return &clip;
  }
  return nullptr;
}

// Appends without looking for existing entries, so a second call on the same container would list
// each effect twice.
void AudioContainer::AddStandardEffects() {
  for (std::string_view name :
       {Sounds::BackButton, Sounds::NavigationButton, Sounds::ClosingSound, Sounds::ArrowSwipe,
        Sounds::ParentGateFail, Sounds::CategoryUnlock, Sounds::PuzzleClick, Sounds::TapSuccess,
        Sounds::FinalTapSuccess, Sounds::HintButton, Sounds::LockedPage}) {
    audioContainer.push_back(AudioClip::Named(name));
  }
  for (int star = 1; star <= 3; ++star) audioContainer.push_back(AudioClip::Named(Sounds::Star(star)));
}

AudioContainer* AudioContainer::Create(sw::Object* parent, std::string_view musicName,
                                       std::string_view altMusicName) {
  sw::Object* holder = sw::Object::Create(std::string(OBJECT_NAME), parent);
  auto* container = holder->AddComponent<AudioContainer>();
  container->AddStandardEffects();
  // An empty name leaves the music unset, whereas a name with no matching file still gives a clip,
  // with length 0.
  if (!musicName.empty()) container->music = AudioClip::Named(musicName);
  if (!altMusicName.empty()) container->altMusic = AudioClip::Named(altMusicName);
  return container;
}

}  // namespace sprig::Audio
