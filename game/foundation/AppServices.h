#pragma once
// The platform services the game reaches: folders, audio, the device. The
// program installs the real ones at start; tests install their own (a null
// audio output, a headless device, temporary folders). The key-value store,
// the credential store and the HTTP client have shared instances of their own
// (sw::KeyValueStore::Shared(), sw::CredentialStore::Shared(),
// sw::HttpClient::Shared()).

#include <filesystem>
#include <memory>

namespace sw {
class AudioSystem;
class Device;
class AppFolders;
}  // namespace sw

namespace sprig {

class AppServices {
 public:
  static sw::AudioSystem& Audio();
  static sw::Device& Device();
  static const sw::AppFolders& Folders();
  static bool installed();

  // Takes ownership; replaces whatever was installed.
  static void Install(std::unique_ptr<sw::AudioSystem> audio, std::unique_ptr<sw::Device> device,
                      std::unique_ptr<sw::AppFolders> folders);
  // For tests: a null audio output over `packageFolder`/Audio, a headless device and folders
  // under `dataFolder`; also opens the shared key-value store there.
  static void InstallForTests(const std::filesystem::path& packageFolder,
                              const std::filesystem::path& dataFolder);
  static void Uninstall();
};

}  // namespace sprig
