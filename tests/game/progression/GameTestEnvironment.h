#pragma once
// A fresh game for one test: temporary package and data folders, the test
// services (null audio, headless device, the key-value store in the data
// folder) and a reset engine on the 1/60 s fixed step.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AppServices.h"

namespace sprig::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-game-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw::Log::SetEchoToStderr(false);
    sw::Log::ClearHistory();
    AppServices::InstallForTests(PackageFolder(), dir_.path() / "data");
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
  }
  void TearDown() override {
    sw::Engine::Reset();
    AppServices::Uninstall();
  }

  // The read-only package folder: an empty one of the test's own unless a test needs the game's.
  virtual std::filesystem::path PackageFolder() const { return dir_.path() / "package"; }

  // Closes the store (saving what is pending, as the program does when it is
  // closed) and opens it again from its file.
  void RestartStore() {
    sw::KeyValueStore::CloseShared();
    ASSERT_TRUE(sw::KeyValueStore::OpenShared(prefsFolder()).ok());
  }
  static std::filesystem::path prefsFolder() { return AppServices::Folders().prefsFolder(); }
  const std::filesystem::path& root() const { return dir_.path(); }

  // Runs `frames` frames on the fixed step.
  static void Frames(int frames) {
    for (int i = 0; i < frames; ++i) sw::Engine::Get().Step();
  }

 private:
  TempDir dir_;
};

}  // namespace sprig::testing
