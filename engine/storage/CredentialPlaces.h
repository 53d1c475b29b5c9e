#pragma once
// Internal to sw_storage: the places a CredentialStore keeps values in.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/storage/CredentialStore.h"

namespace sw {

class CredentialStore::Place {
 public:
  virtual ~Place() = default;
  virtual Result<std::optional<std::string>> Get(std::string_view key) const = 0;
  virtual Status Set(std::string_view key, std::string_view value) = 0;
  virtual Status Delete(std::string_view key) = 0;
};

namespace credentials {

std::unique_ptr<CredentialStore::Place> MakeMemoryPlace();

// <folder>/credentials, mode 0600, in `folder` with mode 0700.
Result<std::unique_ptr<CredentialStore::Place>> OpenFilePlace(const std::filesystem::path& folder);

// Whether a Secret Service is offered on the session bus; `reason` says why
// not. Never starts or waits for a service beyond a short bus query.
bool SecretServiceOffered(std::string& reason);

// The Secret Service, after a lookup that proves it answers.
Result<std::unique_ptr<CredentialStore::Place>> OpenSecretServicePlace(const std::string& application);

}  // namespace credentials
}  // namespace sw
