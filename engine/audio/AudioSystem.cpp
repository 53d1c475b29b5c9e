/*
 * Turns clip names into files, hands them to one output backend and keeps a history of the
 * attempts. A play request looks the name up, lets the backend try the file, logs a failure once,
 * then records the attempt as played or missing. A voice that starts ducks the music; the duck is
 * lifted by StopVoice, by a failed voice that left the channel silent, or by Update once the voice
 * has ended, so Update has to run regularly. The set volume and the duck are combined in one
 * place, ApplyMusicVolume.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"

namespace sw {

struct AudioSystem::Impl {
  // After this constructor the backend is non-null, so the other methods use it unchecked. When
  // the mixer fails to open, output keeps its initial Null and Output() reports the fallback.
  explicit Impl(AudioOptions options) : clips(std::move(options.clipFolder)) {
    if (options.output == AudioOutput::Mixer) {
      auto opened = audio::OpenMixerBackend();
      if (opened) {
        backend = std::move(opened).value();
        output = AudioOutput::Mixer;
      } else {
        Log::Warning("Audio output unavailable ({}): sounds are recorded but not played", opened.error());
      }
    }
    if (!backend) backend = audio::MakeNullBackend();
  }

  double Now() const { return clock ? clock() : 0.0; }

  void Record(SoundKind kind, std::string_view name, bool missing, std::string folder = {}) {
    history.push_back(PlayedSound{kind, std::string(name), Now(), missing, std::move(folder)});
  }

  // The voice clips of one folder, listed on first use.
  audio::ClipLibrary& VoiceFolder(const std::filesystem::path& folder) {
    // A listing stays in the map until ForgetVoiceFolder erases it. Adding further folders does
    // not move it, so the returned reference stays valid.
    auto it = voiceFolders.find(folder);
    if (it == voiceFolders.end()) it = voiceFolders.emplace(folder, audio::ClipLibrary(folder)).first;
    return it->second;
  }

  // With a volume of 0.5 and a duck of 0.6 the backend gets 0.3. musicVolume itself keeps 0.5, so
  // lifting the duck restores it exactly.
  void ApplyMusicVolume() { backend->SetMusicVolume(ducked ? musicVolume * voiceDuck : musicVolume); }
  void SetDucked(bool on) {
    if (ducked == on) return;
    ducked = on;
    ApplyMusicVolume();
  }

  // The clip's file, or nothing after a warning the first time this name is missed.
  std::optional<std::filesystem::path> Find(std::string_view name) {
    // emplace reports an insertion the first time a name is seen. Music and effects share this set
    // with WarnUndecodable, so a name is warned about once whichever way it failed.
    auto file = clips.Find(name);
    if (!file && warned.emplace(name).second) {
      Log::Warning("Audio clip '{}' not found in {}", name, clips.folder().string());
    }
    return file;
  }

  void WarnUndecodable(const std::string& name, const std::string& error) {
    if (warned.emplace(name).second) Log::Warning("Audio clip '{}' could not be played: {}", name, error);
  }

  audio::ClipLibrary clips;
  std::unique_ptr<audio::AudioBackend> backend;
  AudioOutput output = AudioOutput::Null;
  std::function<double()> clock;
  std::string currentMusic;
  float musicVolume = 1.0f;
  float effectVolume = 1.0f;
  float voiceDuck = 0.6f;
  bool ducked = false;
  std::map<std::filesystem::path, audio::ClipLibrary> voiceFolders;
  std::vector<PlayedSound> history;
  std::set<std::string, std::less<>> warned;
};

AudioSystem::AudioSystem(AudioOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
AudioSystem::~AudioSystem() = default;

AudioOutput AudioSystem::Output() const {
  return impl_->output;
}
void AudioSystem::SetClock(std::function<double()> clock) {
  impl_->clock = std::move(clock);
}
bool AudioSystem::HasClip(std::string_view name) const {
  return impl_->clips.Find(name).has_value();
}

bool AudioSystem::PlayMusic(std::string_view name) {
  Impl& s = *impl_;
  if (!s.currentMusic.empty() && s.currentMusic == name) return true;
  auto file = s.Find(name);
  std::string error;
  std::string clip(name);
  if (file && !s.backend->PlayMusic(clip, *file, error)) {
    s.WarnUndecodable(clip, error);
    // From here an undecodable clip counts as missing, in the history as well as in the return
    // value.
    file.reset();
  }
  s.Record(SoundKind::Music, name, !file);
  if (!file) return false;
  // Set after the backend has accepted the clip, so a failed request leaves the previous name in
  // place.
  s.currentMusic = std::move(clip);
  return true;
}

void AudioSystem::StopMusic() {
  impl_->backend->StopMusic();
  impl_->currentMusic.clear();
}

const std::string& AudioSystem::CurrentMusic() const {
  return impl_->currentMusic;
}
bool AudioSystem::IsMusicPlaying() const {
  return impl_->backend->IsMusicPlaying();
}

void AudioSystem::SetMusicVolume(float volume) {
  impl_->musicVolume = std::clamp(volume, 0.0f, 1.0f);
  impl_->ApplyMusicVolume();
}
float AudioSystem::MusicVolume() const {
  return impl_->musicVolume;
}

bool AudioSystem::PlayEffect(std::string_view name) {
  Impl& s = *impl_;
  auto file = s.Find(name);
  std::string error;
  std::string clip(name);
  if (file && !s.backend->PlayEffect(clip, *file, error)) {
    s.WarnUndecodable(clip, error);
    file.reset();
  }
  s.Record(SoundKind::Effect, name, !file);
  return file.has_value();
}

void AudioSystem::SetEffectVolume(float volume) {
  impl_->effectVolume = std::clamp(volume, 0.0f, 1.0f);
  impl_->backend->SetEffectVolume(impl_->effectVolume);
}
float AudioSystem::EffectVolume() const {
  return impl_->effectVolume;
}
int AudioSystem::PlayingEffectCount() const {
  return impl_->backend->PlayingEffectCount();
}

bool AudioSystem::PlayVoice(const std::filesystem::path& folder, std::string_view name) {
  Impl& s = *impl_;
  auto file = s.VoiceFolder(folder).Find(name);
  // The folder is part of the warning key: the same clip name missing from two language folders is
  // reported for both.
  const std::string where = (folder / std::string(name)).string();
  std::string error;
  if (!file) {
    if (s.warned.emplace(where).second)
      Log::Warning("Audio clip '{}' not found in {}", name, folder.string());
  } else if (!s.backend->PlayVoice(*file, s.Now(), error)) {
    s.WarnUndecodable(where, error);
    file.reset();
    // The mixer has already cut the voice that was speaking.
    if (!s.backend->IsVoicePlaying(s.Now())) s.SetDucked(false);
  }
  s.Record(SoundKind::Voice, name, !file, folder.string());
  // When one voice replaces another the music is already ducked, and SetDucked returns without
  // touching the volume.
  if (file) s.SetDucked(true);
  return file.has_value();
}

void AudioSystem::ForgetVoiceFolder(const std::filesystem::path& folder) {
  // Warnings already given are kept, so a clip reported missing earlier is not reported again
  // after the new listing.
  impl_->voiceFolders.erase(folder);
}

void AudioSystem::StopVoice() {
  impl_->backend->StopVoice();
  impl_->SetDucked(false);
}

bool AudioSystem::IsVoicePlaying() const {
  return impl_->backend->IsVoicePlaying(impl_->Now());
}

void AudioSystem::SetVoiceDuck(float share) {
  impl_->voiceDuck = std::clamp(share, 0.0f, 1.0f);
  // Applied at once, so a change made while a voice speaks is heard immediately.
  impl_->ApplyMusicVolume();
}
float AudioSystem::VoiceDuck() const {
  return impl_->voiceDuck;
}
bool AudioSystem::IsMusicDucked() const {
  return impl_->ducked;
}

void AudioSystem::Update() {
  if (impl_->ducked && !IsVoicePlaying()) impl_->SetDucked(false);
}

const std::vector<PlayedSound>& AudioSystem::History() const {
  return impl_->history;
}

bool AudioSystem::WasPlayed(std::string_view name) const {
  return std::any_of(impl_->history.begin(), impl_->history.end(),
                     [&](const PlayedSound& s) { return !s.missing && s.name == name; });
}

bool AudioSystem::WasPlayed(std::string_view name, SoundKind kind) const {
  return std::any_of(impl_->history.begin(), impl_->history.end(),
                     [&](const PlayedSound& s) { return !s.missing && s.kind == kind && s.name == name; });
}

void AudioSystem::ClearHistory() {
  impl_->history.clear();
}

}  // namespace sw
