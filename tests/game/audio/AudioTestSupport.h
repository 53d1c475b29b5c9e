#pragma once
// A game test with real clip files: every sound of the vocabulary and three
// music clips are written into the package's Audio folder as short silent WAV
// files (the null output looks clips up the way the mixer does, so a missing
// file would count as not played), and scenes with an AudioContainer.

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/audio/AudioContainer.h"
#include "game/audio/Sounds.h"
#include "game/foundation/AppServices.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig::testing {

// A mono 16-bit WAV of silence lasting `seconds` at 8000 Hz.
inline void WriteSilentWav(const std::filesystem::path& path, double seconds) {
  const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataSize = samples * 2;
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataSize);
  out.resize(out.size() + dataSize, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

class AudioGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const auto audio = root() / "package" / "Audio";
    std::filesystem::create_directories(audio);
    for (std::string_view name :
         {Audio::Sounds::BackButton, Audio::Sounds::NavigationButton, Audio::Sounds::ClosingSound,
          Audio::Sounds::TapSuccess, Audio::Sounds::HintButton}) {
      WriteSilentWav(audio / (std::string(name) + ".wav"), 0.25);
    }
    WriteSilentWav(audio / "Star2.wav", 0.75);
    for (const char* music : {"Menu Music", "Race Music", "Puzzle Music"}) {
      WriteSilentWav(audio / (std::string(music) + ".wav"), 1.0);
    }
  }

  // Registers a scene whose AudioContainer names these clips (empty: none).
  static void SceneWithMusic(const std::string& scene, std::string music, std::string altMusic = {}) {
    sw::SceneManager::RegisterScene(scene, [music, altMusic](sw::Scene&) {
      sw::Object::Create("Camera");
      Audio::AudioContainer::Create(nullptr, music, altMusic);
    });
  }

  static sw::AudioSystem& audio() { return AppServices::Audio(); }

  // The music entries of the audio history, in order.
  static std::vector<std::string> MusicStarts() {
    std::vector<std::string> starts;
    for (const sw::PlayedSound& s : audio().History()) {
      if (s.kind == sw::SoundKind::Music) starts.push_back(s.name);
    }
    return starts;
  }
  static std::vector<std::string> Effects() {
    std::vector<std::string> effects;
    for (const sw::PlayedSound& s : audio().History()) {
      if (s.kind == sw::SoundKind::Effect && !s.missing) effects.push_back(s.name);
    }
    return effects;
  }
};

}  // namespace sprig::testing
