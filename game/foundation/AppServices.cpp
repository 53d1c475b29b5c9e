/*
 * Owns the audio, device and folder services in one process-wide holder and hands out references
 * to them. Install fills the holder, and an accessor called on an empty slot logs and aborts, so
 * installation has to come before first use. Uninstall empties it together with the shared
 * key-value store and the engine's current folders.
 */
#include "game/foundation/AppServices.h"

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/KeyValueStore.h"

namespace sprig {
namespace {

struct Holder {
  std::unique_ptr<sw::AudioSystem> audio;
  std::unique_ptr<sw::Device> device;
  std::unique_ptr<sw::AppFolders> folders;
};

Holder& State() {
  static Holder holder;
  return holder;
}

[[noreturn]] void Missing(const char* what) {
  sw::Log::Error("brask error: {} used before the program installed it", what);
  std::abort();
}

}  // namespace

sw::AudioSystem& AppServices::Audio() {
  if (!State().audio) Missing("audio");
  return *State().audio;
}

sw::Device& AppServices::Device() {
  if (!State().device) Missing("the device");
  return *State().device;
}

const sw::AppFolders& AppServices::Folders() {
  if (!State().folders) Missing("the folders");
  return *State().folders;
}

bool AppServices::installed() {
  return State().audio && State().device && State().folders;
}

void AppServices::Install(std::unique_ptr<sw::AudioSystem> audio, std::unique_ptr<sw::Device> device,
                          std::unique_ptr<sw::AppFolders> folders) {
  Holder& h = State();
  // Each assignment destroys the service installed before, so references handed out earlier end
  // here.
  h.audio = std::move(audio);
  h.device = std::move(device);
  h.folders = std::move(folders);
  if (h.folders) sw::AppFolders::SetCurrent(*h.folders);
}

void AppServices::InstallForTests(const std::filesystem::path& packageFolder,
                                  const std::filesystem::path& dataFolder) {
  std::error_code ec;
  std::filesystem::create_directories(packageFolder, ec);
  auto folders = sw::AppFolders::Create({packageFolder, dataFolder});
  if (!folders) {
    sw::Log::Error("brask error: test folders: {}", folders.error());
    std::abort();
  }
  auto audio =
      std::make_unique<sw::AudioSystem>(sw::AudioOptions{packageFolder / "Audio", sw::AudioOutput::Null});
  sw::DeviceOptions d;
  d.headless = true;
  d.language = "en";
  // Read before folders is moved from below.
  d.logsFolder = folders->logsFolder();
  auto device = std::make_unique<sw::Device>(d);
  auto owned = std::make_unique<sw::AppFolders>(std::move(folders.value()));
  // An already open shared store is closed first so that the tests' one opens in the new folder; a
  // failed opening is logged and setup goes on.
  sw::KeyValueStore::CloseShared();
  if (auto s = sw::KeyValueStore::OpenShared(owned->prefsFolder()); !s)
    sw::Log::Error("brask error: {}", s.error());
  Install(std::move(audio), std::move(device), std::move(owned));
}

void AppServices::Uninstall() {
  // The store and the current-folders setting go first, while the folders object still exists; the
  // empty holder then releases audio, device and folders in that order.
  sw::KeyValueStore::CloseShared();
  sw::AppFolders::ClearCurrent();
  State() = Holder{};
}

}  // namespace sprig
