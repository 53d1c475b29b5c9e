/*
 * Compares the serials of the loaded scenes with those of the previous look, once per frame, and
 * starts a scene's music when the whole set has been replaced. Play() takes the clip from the
 * scene's AudioContainer and hands its name to the audio system; currentMusicName decides whether
 * that is a change at all. Stop() has to clear that name, or the same clip could not be started
 * again.
 */
#include "game/audio/MusicManager.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/AudioContainer.h"
#include "game/foundation/AppServices.h"

namespace sprig::Audio {
namespace {

sw::Ref<MusicManager>& Shared() {
  static sw::Ref<MusicManager> shared;
  return shared;
}

}  // namespace

void MusicManager::Awake() {
  // The identity test lets the instance that is already shared pass; a second one removes its
  // whole object, not just the component.
  if (Shared() && Shared().get() != this) {
    sw::Object::Destroy(object());
    return;
  }
  Shared() = this;
}

void MusicManager::OnDestroy() {
  if (Shared().get() == this) Shared().reset();
}

void MusicManager::Dump(sw::DumpFields& out) const {
  out.Add("currentMusicName", currentMusicName);
  out.Add("playAlt", playAlt);
}

MusicManager& MusicManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("MusicManager");
    sw::Object::DontDestroyOnLoad(holder);
    Shared() = holder->AddComponent<MusicManager>();
  }
  return *Shared();
}

MusicManager* MusicManager::Existing() {
  return Shared().get();
}

std::vector<uint64_t> MusicManager::LoadedSerials() const {
  std::vector<uint64_t> serials;
  for (const sw::Scene* scene : sw::SceneManager::LoadedScenes()) serials.push_back(scene->loadSerial());
  return serials;
}

void MusicManager::OnEnable() {
  listening_ = true;
  // The scenes loaded when the manager first wakes count as a load it must answer
  // (the start scene); after a pause in listening only later loads count.
  if (firstEnable_) {
    firstEnable_ = false;
    // With nothing seen before, every loaded scene counts as new and none as old, so the next
    // Update() calls Play().
    seenScenes_.clear();
  } else {
    seenScenes_ = LoadedSerials();
  }
}

void MusicManager::OnDisable() {
  listening_ = false;
}

void MusicManager::Update() {
  if (!listening_) return;
  std::vector<uint64_t> now = LoadedSerials();
  // Example: seen {4}, now {4, 5} is a scene added on top, so nothing plays; then {7} has none of
  // the old and one new, so Play() runs.
  if (now == seenScenes_) return;
  const bool anyOldLeft = std::any_of(seenScenes_.begin(), seenScenes_.end(), [&](uint64_t s) {
    return std::find(now.begin(), now.end(), s) != now.end();
  });
  const bool anyNew = std::any_of(now.begin(), now.end(), [&](uint64_t s) {
    return std::find(seenScenes_.begin(), seenScenes_.end(), s) == seenScenes_.end();
  });
  seenScenes_ = std::move(now);
  if (anyNew && !anyOldLeft) Play();
}

void MusicManager::Play() {
  if (!AppSettingsManager::GetInstance().IsMusicOn()) return;
  sw::Object* holder = sw::Object::Find(AudioContainer::OBJECT_NAME);
  AudioContainer* container = holder ? holder->GetComponent<AudioContainer>() : nullptr;
  if (!container) {
    sw::Log::Warning("AudioContainer not found");
    return;
  }
  const std::optional<AudioClip>& clip = playAlt ? container->altMusic : container->music;
  // Cleared even when the container has no altMusic, but kept when music is off or the container
  // is missing.
  playAlt = false;
  if (clip && !clip->name.empty() && clip->name != currentMusicName) {
    currentMusicName = clip->name;
    AppServices::Audio().PlayMusic(clip->name);
    return;
  }
  sw::Log::Warning("Audio already playing or not present in the container");
}

void MusicManager::Stop() {
  AppServices::Audio().StopMusic();
  currentMusicName.clear();
}

}  // namespace sprig::Audio
