/*
 * Gives audio tests real files on disk to work with. A test holds a ScratchFolder as a local or
 * fixture member, writes clips under audio() and hands that path to the code it exercises; the
 * folder goes away with the object. The writers create parent folders as needed and replace a file
 * of the same name.
 */
#pragma once
// A scratch clip folder per test, and small PCM WAV files written into it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sw::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    // Needs a running test: current_test_info() is null outside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side out of each other's folders.
    std::string leaf =
        "sw_audio_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    for (char& c : leaf) c = c == '/' ? '_' : c;  // parameterised test names hold slashes
    root_ = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Audio");
  }
  ~ScratchFolder() {
    // The error_code overload reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path audio() const { return root_ / "Audio"; }

 private:
  std::filesystem::path root_;
};

// 16-bit mono PCM at 22050 Hz: a quiet 440 Hz tone lasting `seconds`.
inline void WriteWav(const std::filesystem::path& file, double seconds) {
  constexpr uint32_t kRate = 22050;
  // The fraction is dropped: 0.05 s gives 1102.5, so 1102 samples and 2204 data bytes.
  const auto samples = static_cast<uint32_t>(seconds * kRate);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i) {
    pcm[i] = static_cast<int16_t>(2000 * std::sin(2 * 3.14159265 * 440 * i / kRate));
  }
  auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  const uint32_t bytes = samples * 2;
  out.write("RIFF", 4);
  // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header, then
  // the samples.
  put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline int CountLogLinesContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const auto& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace sw::test
