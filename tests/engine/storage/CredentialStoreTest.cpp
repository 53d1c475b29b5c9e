#include "engine/storage/CredentialStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/storage/StorageTestSupport.h"

extern char** environ;

namespace sw {
namespace {

using sw::testing::EntriesIn;
using sw::testing::ModeOf;
using sw::testing::ReadRaw;
using sw::testing::ScopedEnv;
using sw::testing::TempFolder;
using sw::testing::WriteRaw;

using Backend = CredentialStore::Backend;

constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXNlc3Npb24.tok3n-value";

class CredentialFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return root_ / "credentials"; }

  std::unique_ptr<CredentialStore> Open() {
    auto store = CredentialStore::Open({.folder = Folder(), .backend = Backend::File});
    if (!store.ok()) {
      ADD_FAILURE() << store.error();
      return CredentialStore::Open({.backend = Backend::Memory}).value();
    }
    return std::move(*store);
  }

  static std::optional<std::string> Get(const CredentialStore& store, std::string_view key) {
    auto value = store.Get(key);
    EXPECT_TRUE(value.ok()) << value.error();
    return value.ok() ? *value : std::nullopt;
  }

  TempFolder root_;
};

TEST_F(CredentialFileTest, ValuesSurviveReopeningAndDeletesStick) {
  const std::string awkward("nul\0 space\nnewline \xff\xfe", 22);
  {
    auto store = Open();
    EXPECT_EQ(store->backend(), Backend::File);
    EXPECT_EQ(Get(*store, "AccessTokenTag"), std::nullopt);
    ASSERT_TRUE(store->Set("AccessTokenTag", kToken).ok());
    ASSERT_TRUE(store->Set("RefreshTokenTag", "old").ok());
    ASSERT_TRUE(store->Set("RefreshTokenTag", awkward).ok());
    ASSERT_TRUE(store->Set("EmptyTag", "").ok());
    ASSERT_TRUE(store->Set("GoneTag", "x").ok());
    ASSERT_TRUE(store->Delete("GoneTag").ok());
    ASSERT_TRUE(store->Delete("NeverStoredTag").ok());
    EXPECT_EQ(Get(*store, "AccessTokenTag"), kToken);
  }
  auto store = Open();
  EXPECT_EQ(Get(*store, "AccessTokenTag"), kToken);
  EXPECT_EQ(Get(*store, "RefreshTokenTag"), awkward);
  EXPECT_EQ(Get(*store, "EmptyTag"), "");  // stored empty is not missing
  EXPECT_EQ(Get(*store, "GoneTag"), std::nullopt);
}

TEST_F(CredentialFileTest, OnlyTheUserCanReachTheFile) {
  // A folder left with a loose mode is tightened.
  std::filesystem::create_directories(Folder());
  std::filesystem::permissions(Folder(), std::filesystem::perms::all);
  {
    auto store = Open();
    ASSERT_TRUE(store->Set("AccessTokenTag", kToken).ok());
  }
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  EXPECT_EQ(ModeOf(Folder() / "credentials"), 0600u);
  // Atomic replacement leaves no temporary file behind.
  EXPECT_EQ(EntriesIn(Folder()), std::vector<std::string>{"credentials"});

  // A file someone made readable is made private again on open.
  std::filesystem::permissions(Folder() / "credentials", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::others_read);
  Log::ClearHistory();
  auto store = Open();
  EXPECT_EQ(ModeOf(Folder() / "credentials"), 0600u);
  EXPECT_TRUE(Log::HistoryContains("made it private again"));
  EXPECT_EQ(Get(*store, "AccessTokenTag"), kToken);
}

TEST_F(CredentialFileTest, ValuesNeverReachTheLog) {
  Log::ClearHistory();
  {
    auto store = Open();
    ASSERT_TRUE(store->Set("AccessTokenTag", kToken).ok());
    ASSERT_TRUE(store->Get("AccessTokenTag").ok());
    ASSERT_TRUE(store->Delete("AccessTokenTag").ok());
    ASSERT_TRUE(store->Set("RefreshTokenTag", kToken).ok());
  }
  // A damaged file that still holds a token is set aside without echoing it.
  WriteRaw(Folder() / "credentials", std::string("garbage ") + kToken + "\n");
  auto store = Open();
  EXPECT_TRUE(Log::HistoryContains("was damaged"));
  for (const auto& line : Log::History()) {
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_EQ(line.find("tok3n"), std::string::npos) << line;
  }
}

TEST_F(CredentialFileTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::string damaged[] = {
      "not our format\n",
      "sprigwells-credentials 1\n4b4559 76616c7",  // cut off in the middle of a line
      "sprigwells-credentials 1\nzz 00\n",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    WriteRaw(Folder() / "credentials", content);

    auto store = Open();
    EXPECT_EQ(Get(*store, "KEY"), std::nullopt);
    auto entries = EntriesIn(Folder());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].starts_with("credentials.corrupt-")) << entries[0];
    EXPECT_EQ(ReadRaw(Folder() / entries[0]), content);

    ASSERT_TRUE(store->Set("KEY", "fresh").ok());
    EXPECT_EQ(Get(*Open(), "KEY"), "fresh");
  }
}

TEST_F(CredentialFileTest, UnsafeLocationsAndKeysAreRefused) {
  WriteRaw(root_ / "blocker", "x");
  EXPECT_FALSE(CredentialStore::Open({.folder = root_ / "blocker", .backend = Backend::File}).ok());
  std::filesystem::create_directories(root_ / "real");
  std::filesystem::create_directory_symlink(root_ / "real", root_ / "link");
  EXPECT_FALSE(CredentialStore::Open({.folder = root_ / "link", .backend = Backend::File}).ok());
  EXPECT_FALSE(CredentialStore::Open({.backend = Backend::File}).ok());

  // A link in place of the file is not followed.
  std::filesystem::create_directories(Folder());
  WriteRaw(root_ / "elsewhere", "sprigwells-credentials 1\n");
  std::filesystem::create_symlink(root_ / "elsewhere", Folder() / "credentials");
  EXPECT_FALSE(CredentialStore::Open({.folder = Folder(), .backend = Backend::File}).ok());

  std::filesystem::remove(Folder() / "credentials");
  auto store = Open();
  EXPECT_FALSE(store->Set("", "v").ok());
  EXPECT_FALSE(store->Set(std::string_view("a\0b", 3), "v").ok());
  EXPECT_FALSE(store->Get("").ok());
}

TEST(CredentialStoreShared, ReopensOnAnotherFolder) {
  TempFolder first;
  TempFolder second;
  ASSERT_TRUE(CredentialStore::OpenShared({.folder = first.path(), .backend = Backend::File}).ok());
  ASSERT_TRUE(CredentialStore::Shared().Set("AccessTokenTag", "a").ok());
  ASSERT_TRUE(CredentialStore::OpenShared({.folder = second.path(), .backend = Backend::File}).ok());
  EXPECT_EQ(CredentialStore::Shared().Get("AccessTokenTag")->value_or("none"), "none");
  CredentialStore::CloseShared();

  // Unopened, it is an in-memory store.
  ASSERT_TRUE(CredentialStore::Shared().Set("AccessTokenTag", "b").ok());
  EXPECT_EQ(CredentialStore::Shared().backend(), Backend::Memory);
  EXPECT_EQ(CredentialStore::Shared().Get("AccessTokenTag")->value_or(""), "b");
  CredentialStore::CloseShared();
}

// A private D-Bus session bus for one test, started from a config of our own
// so that no service on the machine can be activated through it.
class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& folder) {
    const auto config = folder / "bus.conf";
    WriteRaw(config,
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig><type>session</type><listen>unix:path=" +
                 (folder / "bus").string() +
                 "</listen><auth>EXTERNAL</auth>"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string config_arg = "--config-file=" + config.string();
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config_arg.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
    const int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      pid_ = -1;
      ::close(out[0]);
      return;
    }
    // The daemon prints its address once it listens; EOF means it failed.
    char buffer[512];
    ssize_t n = 0;
    while (address_.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0) {
      address_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (auto newline = address_.find('\n'); newline != std::string::npos) address_.resize(newline);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

TEST(CredentialStoreBackend, FallsBackToTheFileWithoutASecretService) {
  TempFolder root;
  PrivateBus bus(root.path());
  struct Case {
    const char* what;
    std::optional<std::string> address;
  };
  std::vector<Case> cases = {
      {"no session bus", std::nullopt},
      {"empty address", ""},
      {"bus that is not there", "unix:path=" + (root / "no-such-bus").string()},
  };
  if (!bus.address().empty()) {
    cases.push_back({"bus without a Secret Service", bus.address()});
  } else {
    ADD_FAILURE() << "could not start dbus-daemon; the bus case is not covered";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", c.address);
    const auto folder = root / "credentials";
    auto store = CredentialStore::Open({.folder = folder, .backend = Backend::Automatic});
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ((*store)->backend(), Backend::File);
    ASSERT_TRUE((*store)->Set("AccessTokenTag", c.what).ok());
    EXPECT_EQ(ModeOf(folder / "credentials"), 0600u);

    // Asking for the Secret Service by name is an error where there is none.
    EXPECT_FALSE(CredentialStore::Open({.folder = folder, .backend = Backend::SecretService}).ok());
  }
}

}  // namespace
}  // namespace sw
