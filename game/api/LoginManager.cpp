/*
 * Gives access to the session values without holding them in memory. The flag and the e-mail go
 * straight to the preference store, while the uid and the tokens pass through ReadCredential and
 * WriteCredential, which also handle plain copies under the same keys. A getter for one of these
 * can therefore write to both stores, and storage errors end in the log instead of reaching the
 * caller.
 */
#include "game/api/LoginManager.h"

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig {
namespace {

// Reads a credential, moving a value an older build kept in the plain store.
std::string ReadCredential(std::string_view key) {
  sw::CredentialStore& store = sw::CredentialStore::Shared();
  auto stored = store.Get(key);
  // The result has two levels: the read itself can fail, or it can succeed and hold no value. A
  // failed read is logged and then handled like a missing value, so a plain copy can still answer.
  if (!stored) {
    sw::Log::Error("brask error: the credential store cannot read {}: {}", key, stored.error());
  }
  if (CustomPlayerPrefs::HasKey(key)) {
    std::string plain = CustomPlayerPrefs::GetString(key);
    // Both levels are tested because the plain copy may go only when the credential store has
    // really returned a value; after a failed read it could be the last one left.
    if (stored && stored.value()) {
      CustomPlayerPrefs::DeleteKey(key);
      CustomPlayerPrefs::Save();
      sw::Log::Info("session: removed a stale plain copy of {}", key);
      return *stored.value();
    }
    // The write comes before the deletion, since the other order would lose the value if the store
    // refused it. After a refusal the plain copy stays, and the next read tries the move again.
    if (auto s = store.Set(key, plain); !s) {
      sw::Log::Error("brask error: {} stays in the preference store; the credential store refused it: {}",
                     key, s.error());
      return plain;
    }
    CustomPlayerPrefs::DeleteKey(key);
    CustomPlayerPrefs::Save();
    sw::Log::Info("session: moved {} from the preference store to the credential store", key);
    return plain;
  }
  return stored && stored.value() ? *stored.value() : std::string();
}

void WriteCredential(std::string_view key, std::string_view value) {
  sw::CredentialStore& store = sw::CredentialStore::Shared();
  // An empty value deletes the entry, so a cleared credential and one that was never set both read
  // as the empty text.
  sw::Status s = value.empty() ? store.Delete(key) : store.Set(key, value);
  if (!s) sw::Log::Error("brask error: the credential store cannot keep {}: {}", key, s.error());
  // A plain copy an older build left would otherwise win over this value at the next read.
  if (CustomPlayerPrefs::HasKey(key)) {
    CustomPlayerPrefs::DeleteKey(key);
    CustomPlayerPrefs::Save();
  }
}

}  // namespace

bool LoginManager::IsUserLogged() {
  return CustomPlayerPrefs::GetBool(PrefKeys::IS_USER_LOGGED_TAG, false);
}
void LoginManager::IsUserLogged(bool value) {
  CustomPlayerPrefs::SetBool(PrefKeys::IS_USER_LOGGED_TAG, value);
  CustomPlayerPrefs::Save();
}
std::string LoginManager::Email() {
  return CustomPlayerPrefs::GetString(PrefKeys::EMAIL_TAG, "");
}
void LoginManager::Email(std::string_view value) {
  CustomPlayerPrefs::SetString(PrefKeys::EMAIL_TAG, value);
  CustomPlayerPrefs::Save();
}
std::string LoginManager::Uid() {
  return ReadCredential(PrefKeys::UID_TAG);
}
void LoginManager::Uid(std::string_view value) {
  WriteCredential(PrefKeys::UID_TAG, value);
}
std::string LoginManager::AccessToken() {
  return ReadCredential(PrefKeys::ACCESS_TOKEN_TAG);
}
void LoginManager::AccessToken(std::string_view value) {
  WriteCredential(PrefKeys::ACCESS_TOKEN_TAG, value);
}
std::string LoginManager::RefreshToken() {
  return ReadCredential(PrefKeys::REFRESH_TOKEN_TAG);
}
void LoginManager::RefreshToken(std::string_view value) {
  WriteCredential(PrefKeys::REFRESH_TOKEN_TAG, value);
}

// Each setter saves by itself, so this is a series of separate writes and not one step. With the
// flag first, a stop partway leaves the player marked as logged out, not logged in with
// credentials gone.
void LoginManager::Logout() {
  IsUserLogged(false);
  Uid("");
  Email("");
  AccessToken("");
  RefreshToken("");
  sw::Log::Info("session: logged out");
}

}  // namespace sprig
