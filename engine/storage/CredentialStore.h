#pragma once
// Protected storage for secrets such as session tokens, kept apart from the
// key-value store.
//
// Where the desktop session offers a Secret Service (GNOME Keyring, KWallet,
// KeePassXC ... reached over the D-Bus session bus), values are kept there.
// Otherwise, or when the service refuses a value, they are kept in a file only
// the user can read: <folder>/credentials, mode 0600, in a folder of mode
// 0700, replaced atomically on every change.
//
// Values never reach the log, not even in error texts. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace sw {

class CredentialStore {
 public:
  enum class Backend {
    Automatic,      // the Secret Service when reachable, else the file
    SecretService,  // the Secret Service, backed by the file when it refuses a value
    File,           // the protected file only (tests force this)
    Memory,         // nothing outlives the run
  };

  struct Options {
    // The file backend's folder, normally AppFolders::credentialsFolder().
    std::filesystem::path folder;
    Backend backend = Backend::Automatic;
    // Keeps this game's items apart from other programs' in the Secret Service.
    std::string application = "sprigwells";
  };

  static constexpr std::string_view kFileName = "credentials";

  // Fails when the folder cannot be made private or, for Backend::SecretService,
  // when no Secret Service answers. A damaged credential file is set aside
  // (credentials.corrupt-<time>) with a warning, and the store starts empty.
  static Result<std::unique_ptr<CredentialStore>> Open(const Options& options);
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  // nullopt when nothing is stored under `key`.
  Result<std::optional<std::string>> Get(std::string_view key) const;
  Status Set(std::string_view key, std::string_view value);
  // Removing a missing key is not an error.
  Status Delete(std::string_view key);

  // Backend::SecretService, Backend::File or Backend::Memory: where values go.
  Backend backend() const;
  static std::string_view BackendName(Backend backend);

  // The game-wide store; an in-memory one (with a warning on first use) until
  // OpenShared() succeeds. Reopenable, for tests on a temporary folder.
  static Status OpenShared(const Options& options);
  static CredentialStore& Shared();
  static void CloseShared();

  // Implementation interface of the places values are kept.
  class Place;

 private:
  CredentialStore(Backend backend, std::unique_ptr<Place> secrets, std::unique_ptr<Place> file);

  Backend backend_;
  // The Secret Service, when in use.
  std::unique_ptr<Place> secrets_;
  // The file (or memory) store; with a Secret Service it holds only values the
  // service refused, and a value found here wins.
  std::unique_ptr<Place> file_;
};

}  // namespace sw
