/*
 * Keeps secrets in up to two places behind one interface: an optional Secret Service and a file or
 * memory place that is always present. Open() chooses the places. Set() and Delete() keep the two
 * in step so that Get() can ask the file first and the service second. The shared store sits in
 * one slot that OpenShared() replaces, CloseShared() empties, and Shared() fills with a memory
 * store when it finds it empty.
 */
#include "engine/storage/CredentialStore.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/storage/CredentialPlaces.h"

namespace sw {
namespace {

// The transparent comparison std::less<> lets find() take a string_view without building a string.
class MemoryPlace final : public CredentialStore::Place {
 public:
  Result<std::optional<std::string>> Get(std::string_view key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }
  Status Set(std::string_view key, std::string_view value) override {
    values_.insert_or_assign(std::string(key), std::string(value));
    return Status::Ok();
  }
  Status Delete(std::string_view key) override {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return Status::Ok();
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Runs before either place is touched, so both see the same key rules. An empty key must not get
// through: the credential file's parser rejects such a line, and with it the whole file.
Status CheckKey(std::string_view key) {
  if (key.empty()) return MakeError("credentials: empty key");
  if (key.find('\0') != std::string_view::npos) return MakeError("credentials: key holds a NUL byte");
  return Status::Ok();
}

}  // namespace

std::unique_ptr<CredentialStore::Place> credentials::MakeMemoryPlace() {
  return std::make_unique<MemoryPlace>();
}

CredentialStore::CredentialStore(Backend backend, std::unique_ptr<Place> secrets, std::unique_ptr<Place> file)
    : backend_(backend), secrets_(std::move(secrets)), file_(std::move(file)) {}

// Defined here because destroying the unique_ptr members needs the complete Place type, which the
// public header only declares.
CredentialStore::~CredentialStore() = default;

Result<std::unique_ptr<CredentialStore>> CredentialStore::Open(const Options& options) {
  // Uses new because std::make_unique cannot reach the private constructor.
  auto make = [](Backend backend, std::unique_ptr<Place> secrets, std::unique_ptr<Place> file) {
    return std::unique_ptr<CredentialStore>(
        new CredentialStore(backend, std::move(secrets), std::move(file)));
  };
  // Comes before the folder check, so a memory store needs no folder.
  if (options.backend == Backend::Memory)
    return make(Backend::Memory, nullptr, credentials::MakeMemoryPlace());
  if (options.folder.empty()) return MakeError("credentials: no folder was given");

  // Opened even when the Secret Service is wanted, since Set() falls back to it. A folder that
  // cannot be made private therefore fails every backend but Memory.
  auto file = credentials::OpenFilePlace(options.folder);
  if (!file) return Error{file.error()};
  if (options.backend == Backend::File) return make(Backend::File, nullptr, std::move(*file));

  std::string reason;
  if (credentials::SecretServiceOffered(reason)) {
    auto secrets = credentials::OpenSecretServicePlace(options.application);
    if (secrets) return make(Backend::SecretService, std::move(*secrets), std::move(*file));
    reason = secrets.error();
  }
  // Reached with `reason` set by either failed step. An explicit request for the service ends
  // here; Automatic carries on with the file.
  if (options.backend == Backend::SecretService) return MakeError("credentials: " + reason);
  Log::Info("credentials: no Secret Service ({}); using the protected file", reason);
  return make(Backend::File, nullptr, std::move(*file));
}

Result<std::optional<std::string>> CredentialStore::Get(std::string_view key) const {
  if (Status s = CheckKey(key); !s) return Error{s.error()};
  // A value in the file is newer than one in the Secret Service: a value the
  // service accepts is removed from the file, one it refuses is written there.
  auto local = file_->Get(key);
  // An error from the file is returned too, instead of falling through to a service value that may
  // be older.
  if (!local || local->has_value() || !secrets_) return local;
  return secrets_->Get(key);
}

Status CredentialStore::Set(std::string_view key, std::string_view value) {
  if (Status s = CheckKey(key); !s) return s;
  if (secrets_) {
    Status stored = secrets_->Set(key, value);
    // Without this removal an older value left in the file would keep winning in Get(). It happens
    // only after the service has accepted the new one.
    if (stored) return file_->Delete(key);
    Log::Warning("credentials: the Secret Service refused '{}' ({}); keeping it in the protected file", key,
                 stored.error());
  }
  return file_->Set(key, value);
}

Status CredentialStore::Delete(std::string_view key) {
  if (Status s = CheckKey(key); !s) return s;
  // Both places are always tried, even if the first fails, because a copy left in either would be
  // found by Get() again. The file's error is reported first.
  Status local = file_->Delete(key);
  Status remote = secrets_ ? secrets_->Delete(key) : Status::Ok();
  if (!local) return local;
  return remote;
}

CredentialStore::Backend CredentialStore::backend() const {
  return backend_;
}

std::string_view CredentialStore::BackendName(Backend backend) {
  switch (backend) {
    case Backend::Automatic:
      return "automatic";
    case Backend::SecretService:
      return "Secret Service";
    case Backend::File:
      return "protected file";
    case Backend::Memory:
      return "memory";
  }
  return "?";
}

namespace {

std::unique_ptr<CredentialStore>& SharedSlot() {
  static std::unique_ptr<CredentialStore> store;
  return store;
}

}  // namespace

// A failed opening leaves the present store in place. A successful one destroys it, so references
// from an earlier Shared() must not be kept across this call.
Status CredentialStore::OpenShared(const Options& options) {
  auto opened = Open(options);
  if (!opened) return MakeError(opened.error());
  SharedSlot() = std::move(*opened);
  return Status::Ok();
}

CredentialStore& CredentialStore::Shared() {
  auto& slot = SharedSlot();
  if (!slot) {
    Log::Warning("credential store used before it was opened; credentials will not outlive this run");
    // value() relies on Open() returning for Memory before any step that can fail. Filling the
    // slot also limits the warning to the first use.
    slot = Open(Options{.backend = Backend::Memory}).value();
  }
  return *slot;
}

void CredentialStore::CloseShared() {
  SharedSlot().reset();
}

}  // namespace sw
