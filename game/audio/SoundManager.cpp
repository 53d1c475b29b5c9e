#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/app/AppServices.h"
#include "game/audio/AudioContainer.h"
#include "game/settings/AppSettingsManager.h"

namespace sprig::Audio {
namespace {

sw::Ref<SoundManager>& Shared() {
  static sw::Ref<SoundManager> shared;
  return shared;
}

}  // namespace

void SoundManager::Awake() {
  if (!Shared()) Shared() = this;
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
  clipLength = clip->length;
  AppServices::Audio().PlayEffect(clip->name);
}

}  // namespace sprig::Audio
