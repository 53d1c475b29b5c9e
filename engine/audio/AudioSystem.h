#pragma once
// Music and sound effects, addressed by clip name.
//
// Clips are files of one folder of the package (normally <package>/Audio), found by
// name with any of the known extensions: "Back Button" is "Back Button.ogg" or
// "Back Button.wav" (.ogg, .wav, .mp3, .flac are tried in that order; the device
// output plays Ogg Vorbis and WAV, and reports other files as undecodable). Names match
// exactly, letter case included; a clip name never becomes a path, it is only looked
// up among the files the folder holds.
//
// There is one music output, which loops until stopped or replaced, any number
// of one-shot effects, which overlap, and one voice: spoken clips from folders of
// their own (one per language, say), one at a time, the music ducked while one
// speaks. Two outputs exist: the game's own mixer on the machine's
// audio device (SDL2), and a null output that plays nothing (headless runs, or a machine
// without audio). Both keep a history of every sound asked for, with the time from
// the clock the program sets, so tests and the driver can check what was played.
//
// Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

enum class SoundKind { Music, Effect, Voice };

struct PlayedSound {
  SoundKind kind = SoundKind::Effect;
  std::string name;
  double time = 0;       // from the clock set with SetClock, 0 without one
  bool missing = false;  // no clip of that name was found, or it could not be decoded
  std::string folder;    // a voice's clip folder; empty for music and effects
  bool operator==(const PlayedSound&) const = default;
};

enum class AudioOutput { Null, Mixer };

struct AudioOptions {
  std::filesystem::path clipFolder;         // where the clips are, e.g. <package>/Audio
  AudioOutput output = AudioOutput::Mixer;  // Null for headless runs
};

class AudioSystem {
 public:
  explicit AudioSystem(AudioOptions options);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The output in use: Null when asked for, or when the audio device could not be
  // opened (that fallback is logged once).
  AudioOutput Output() const;

  // The time stamped on each history entry. Without a clock every entry has time 0.
  void SetClock(std::function<double()> clock);

  // Whether the folder holds a clip of this exact name.
  bool HasClip(std::string_view name) const;

  // Starts the named clip as the music, looping, replacing the music playing. Asking
  // for the clip that is already playing keeps it going without a restart and adds
  // nothing to the history. A missing clip logs a warning (once per name), is recorded
  // as missing and leaves the current music as it was. Returns whether it plays.
  bool PlayMusic(std::string_view name);
  // Stops the music; the next PlayMusic starts from the beginning, whatever its name.
  void StopMusic();
  // Name of the music playing; empty when none.
  const std::string& CurrentMusic() const;
  // Whether the output is playing music (the null output: whether music is set).
  bool IsMusicPlaying() const;
  // Volumes run from 0 (silent) to 1 (full); values outside are clamped.
  void SetMusicVolume(float volume);
  float MusicVolume() const;

  // Plays the named clip once on top of whatever sounds. A missing clip is handled as
  // for music. Returns whether it plays.
  bool PlayEffect(std::string_view name);
  void SetEffectVolume(float volume);
  float EffectVolume() const;
  // Effects still sounding on the device; the null output plays nothing, so 0.
  int PlayingEffectCount() const;

  // Says the named clip of `folder` (a folder of its own, not the effects' one,
  // listed once on its first use) on the voice channel: a voice speaking is cut
  // off, and the music is ducked (SetVoiceDuck) until the voice ends. Effect
  // volume applies. A missing clip is handled as for effects (one warning per
  // folder and name) and leaves a voice speaking as it was. Returns whether it plays.
  bool PlayVoice(const std::filesystem::path& folder, std::string_view name);
  // Lists `folder` again on its next voice: clips were added to it (the
  // browser build fetches a puzzle's clips as it opens).
  void ForgetVoiceFolder(const std::filesystem::path& folder);
  // Cuts the voice off and lifts the duck.
  void StopVoice();
  // Whether the voice is speaking. The null output counts the clip's length (WAV
  // or Ogg Vorbis headers) on the clock; without a clock a voice speaks until
  // stopped or replaced.
  bool IsVoicePlaying() const;
  // The music's volume while a voice speaks, as a share of MusicVolume(); 0.6 at first.
  void SetVoiceDuck(float share);
  float VoiceDuck() const;
  // Whether the music is ducked for a voice now.
  bool IsMusicDucked() const;
  // Call once per frame: lifts the duck when the voice has finished.
  void Update();

  // Every sound asked for since the start (or the last ClearHistory), in order.
  const std::vector<PlayedSound>& History() const;
  // Whether a clip of this name was played (missing attempts do not count).
  bool WasPlayed(std::string_view name) const;
  bool WasPlayed(std::string_view name, SoundKind kind) const;
  void ClearHistory();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
