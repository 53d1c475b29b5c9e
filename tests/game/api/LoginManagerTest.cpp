// The session store: defaults, where each value lives, the move of values an
// older build kept in the plain store, survival across a restart, and logout.

#include "game/api/LoginManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/content/AccountProgress.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig {
namespace {

// Writes session values through the one-argument setters of LoginManager, reads them back through
// the no-argument getters, and looks underneath at the two stores to see where each value went.
// Tokens and uid belong in the credential store, while the logged-in flag belongs in the plain
// key-value store. Where survival matters, Restart() stands between the write and the read.
class LoginManagerTest : public testing::BackendTest {
 protected:
  // A failed read and an absent key both come back as nullopt. The store's result wraps an
  // optional, so v.value() is reached only when the read itself worked.
  static std::optional<std::string> Credential(std::string_view key) {
    auto v = sw::CredentialStore::Shared().Get(key);
    return v ? v.value() : std::nullopt;
  }
  static std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(LoginManagerTest, FreshInstallReadsDefaults) {
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Email(), "");
  EXPECT_EQ(LoginManager::Uid(), "");
  EXPECT_EQ(LoginManager::AccessToken(), "");
  EXPECT_EQ(LoginManager::RefreshToken(), "");
}

TEST_F(LoginManagerTest, TokensAndUidLiveInTheCredentialStoreAndSurviveARestart) {
  LoginManager::IsUserLogged(true);
  LoginManager::Email("ann@example.org");
  LoginManager::Uid("u-17");
  LoginManager::AccessToken("secret-access");
  LoginManager::RefreshToken("secret-refresh");
  EXPECT_EQ(Credential("UidTag"), "u-17");
  EXPECT_EQ(Credential("AccessTokenTag"), "secret-access");
  // A key left in the plain store fails here even if its value is also in the credential store.
  for (const char* key : {"UidTag", "AccessTokenTag", "RefreshTokenTag"})
    EXPECT_FALSE(sw::KeyValueStore::Shared().HasKey(key)) << key;
  // The flag is stored as the text "true", not as a number.
  EXPECT_EQ(sw::KeyValueStore::Shared().GetString("IsUserLoggedTag", ""), "true");

  Restart();
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Email(), "ann@example.org");
  EXPECT_EQ(LoginManager::Uid(), "u-17");
  EXPECT_EQ(LoginManager::AccessToken(), "secret-access");
  EXPECT_EQ(LoginManager::RefreshToken(), "secret-refresh");
  // The preference database holds no secret.
  const std::string prefs = FileText(AppServices::Folders().prefsFolder() / sw::KeyValueStore::kFileName);
  // Both test tokens begin with "secret-", so this one search covers the access and the refresh
  // token.
  EXPECT_EQ(prefs.find("secret-"), std::string::npos);
}

TEST_F(LoginManagerTest, ValuesAnOlderBuildKeptInThePlainStoreMoveOnFirstRead) {
  CustomPlayerPrefs::SetString("UidTag", "old-uid");
  CustomPlayerPrefs::SetString("AccessTokenTag", "old-access");
  CustomPlayerPrefs::SetString("RefreshTokenTag", "old-refresh");
  // A value already in the credential store is newer than a stale plain copy.
  ASSERT_TRUE(sw::CredentialStore::Shared().Set("RefreshTokenTag", "new-refresh").ok());

  EXPECT_EQ(LoginManager::Uid(), "old-uid");
  EXPECT_EQ(LoginManager::AccessToken(), "old-access");
  EXPECT_EQ(LoginManager::RefreshToken(), "new-refresh");
  // RefreshTokenTag is in the list too: its plain copy lost to "new-refresh", yet the read must
  // still delete it.
  for (const char* key : {"UidTag", "AccessTokenTag", "RefreshTokenTag"})
    EXPECT_FALSE(CustomPlayerPrefs::HasKey(key)) << key;
  EXPECT_EQ(Credential("AccessTokenTag"), "old-access");
  Restart();
  // The plain copy is already gone, so after the restart this value can only come from the
  // credential store.
  EXPECT_EQ(LoginManager::AccessToken(), "old-access");
  for (const auto& line : sw::Log::History()) EXPECT_EQ(line.find("old-access"), std::string::npos) << line;
}

TEST_F(LoginManagerTest, LogoutClearsTheSessionAndTheAccountChangeTheProgress) {
  LoginManager::IsUserLogged(true);
  LoginManager::Email("ann@example.org");
  LoginManager::Uid("u-17");
  LoginManager::AccessToken("a");
  LoginManager::RefreshToken("r");
  // Progress is moved off its defaults first, so the last two checks show a real reset: 3 must
  // become 0, and 9 must become STARTER_PACK.
  StarSystemManager::SetScore("00001", 3);
  ProgressionUtils::SetUnlockedCategories(9);

  LoginManager::Logout();
  AccountProgress::Forget();
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Email(), "");
  EXPECT_EQ(LoginManager::Uid(), "");
  EXPECT_EQ(LoginManager::AccessToken(), "");
  EXPECT_EQ(LoginManager::RefreshToken(), "");
  // Asks the store itself. An entry left behind with an empty text would satisfy the getter above
  // but fail here, because an optional holding an empty string still counts as present.
  EXPECT_FALSE(Credential("AccessTokenTag"));
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 0);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), ProgressionUtils::STARTER_PACK);
}

}  // namespace
}  // namespace sprig
