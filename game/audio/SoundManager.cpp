/*
 * Turns an effect name or a word key into a call on the audio system, made through one shared
 * component. Both ways first ask the player's sound setting and the _allowSounds hold; an effect
 * is then looked up in the scene's AudioContainer, while a word is looked for in the voice folder
 * of the current language. In the browser PrepareWords() must run ahead of SayWord(), since it
 * starts the fetching that fills that folder.
 */
#include "game/audio/SoundManager.h"

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/AudioContainer.h"
#include "game/audio/VoiceFetcher.h"
#include "game/foundation/AppServices.h"

namespace sprig::Audio {
namespace {

sw::Ref<SoundManager>& Shared() {
  static sw::Ref<SoundManager> shared;
  return shared;
}

}  // namespace

void SoundManager::Awake() {
  // A later instance stays on its object but never replaces the living shared one.
  if (!Shared()) Shared() = this;
}

void SoundManager::Update() {
  AppServices::Audio().Update();
}

void SoundManager::OnDestroy() {
  if (Shared().get() == this) Shared().reset();
}

void SoundManager::Dump(sw::DumpFields& out) const {
  out.Add("allowSounds", _allowSounds);
  out.Add("clipLength", clipLength);
}

SoundManager& SoundManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("SoundManager");
    sw::Object::DontDestroyOnLoad(holder);
    Shared() = holder->AddComponent<SoundManager>();
  }
  return *Shared();
}

void SoundManager::Play(std::string_view clipName) {
  GetInstance().PlayEffect(clipName);
}

void SoundManager::SayWord(std::string_view wordKey) {
  GetInstance().PlayVoice(wordKey);
}

void SoundManager::PrepareWords(const std::vector<std::string>& wordKeys) {
#if defined(__EMSCRIPTEN__)
  // The language asked for, not VoiceLanguage(): its folder exists only once
  // a clip of it has come.
  auto& voices = sw::Engine::Get().Service<VoiceFetcher>();
  const std::filesystem::path folder = AppServices::Folders().packageFolder() / std::string(VOICES_FOLDER);
  voices.SetSource(folder, "file://" + folder.generic_string() + "/");
  voices.Fetch(AppServices::Device().Language(), VoiceFetcher::ClipKeys(wordKeys));
#else
  (void)wordKeys;
#endif
}

std::string SoundManager::VoiceLanguage() {
  const std::string& language = AppServices::Device().Language();
  std::error_code ec;
  // With the error_code overload a missing or unreadable folder counts as no folder instead of
  // throwing, and the words fall back to "en".
  if (std::filesystem::is_directory(
          AppServices::Folders().packageFolder() / std::string(VOICES_FOLDER) / language, ec))
    return language;
  return "en";
}

void SoundManager::SetAllowSounds(bool allow) {
  GetInstance()._allowSounds = allow;
}

bool SoundManager::AllowSounds() {
  return GetInstance()._allowSounds;
}

void SoundManager::PlayEffect(std::string_view clipName) {
  if (!AppSettingsManager::GetInstance().IsSoundOn() || !_allowSounds) return;
  sw::Object* holder = sw::Object::Find(AudioContainer::OBJECT_NAME);
  AudioContainer* container = holder ? holder->GetComponent<AudioContainer>() : nullptr;
  if (!container) {
    sw::Log::Warning("AudioContainer not found");
    return;
  }
  const AudioClip* clip = container->FindEffect(clipName);
  if (!clip) {
    sw::Log::Warning("Audio {} not present in the container", clipName);
    return;
  }
  // Set only once the clip is found, so a muted or unknown effect leaves the length of the one
  // before.
  clipLength = clip->length;
  AppServices::Audio().PlayEffect(clip->name);
}

// The device language is a validated two-letter code, and the word key is only
// looked up among the files of the voice folder: neither becomes a path of its own.
void SoundManager::PlayVoice(std::string_view wordKey) {
  if (!AppSettingsManager::GetInstance().IsSoundOn() || !_allowSounds) return;
  // The language is worked out anew for every word, so words change from English to the device
  // language as soon as its folder appears.
  AppServices::Audio().PlayVoice(
      AppServices::Folders().packageFolder() / std::string(VOICES_FOLDER) / VoiceLanguage(), wordKey);
}

}  // namespace sprig::Audio
