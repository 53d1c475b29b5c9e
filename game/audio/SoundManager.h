#pragma once
// Plays the named sound effects of the game's vocabulary (game/audio/Sounds.h)
// from the scene's AudioContainer, once each, overlapping. Effects stay silent
// while the player has sound off (AppSettingsManager) or while the loading
// screen holds them back (SetAllowSounds(false)). A missing container or clip
// is a warning in the log and no sound.
//
// It also says the objects' names: SayWord(key) plays the clip of a word key
// of the word list from the package's folder "Voices/<language>" (the device
// language when the package has voices for it, else English), under the same
// sound setting and hold as the effects. One name at a time (a new one cuts the
// one speaking), the music ducked while it speaks; a word without a clip says
// nothing, with one warning per word and language for the whole run.
//
//   Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
//   Audio::SoundManager::SayWord("bee");

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace sprig::Audio {

class SoundManager : public sw::Component {
 public:
  const char* kind() const override { return "SoundManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The shared instance: the first one created; one is made on a scene object
  // "SoundManager" that survives scene changes when none exists yet.
  static SoundManager& GetInstance();

  // Plays the named effect once on the shared instance.
  static void Play(std::string_view clipName);
  // Says the object word of this key on the shared instance.
  static void SayWord(std::string_view wordKey);
  // Makes the clips of these word keys ready before they are said. The
  // desktop's package holds them all; in the browser they lie beside the page
  // and are fetched into the package's voice folder (VoiceFetcher).
  static void PrepareWords(const std::vector<std::string>& wordKeys);
  // The package folder of the spoken words, one subfolder per language.
  static constexpr std::string_view VOICES_FOLDER = "Voices";
  // The language the words are said in: the device's when the package has a
  // voice folder for it, otherwise "en".
  static std::string VoiceLanguage();
  // Whether effects may play at all (the loading screen turns them off while it loads).
  static void SetAllowSounds(bool allow);
  static bool AllowSounds();

  void PlayEffect(std::string_view clipName);
  void PlayVoice(std::string_view wordKey);

  // Length in seconds of the last effect played.
  float clipLength = 0;
  bool _allowSounds = true;

 protected:
  void Awake() override;
  // Lets the audio system lift the music's duck when a word has been said.
  void Update() override;
  void OnDestroy() override;
};

}  // namespace sprig::Audio
