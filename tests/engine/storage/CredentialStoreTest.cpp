#include "engine/storage/CredentialStore.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/support/FreshProcess.h"

// POSIX leaves this declaration to the program. It has to stand outside the namespaces, or it
// would name a different variable, sw::environ.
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

// The log checks also search for the "tok3n" fragment alone, so that a partly printed value is
// caught as well.
constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXNlc3Npb24.tok3n-value";

class CredentialFileTest : public ::testing::Test {
 protected:
  // The fixture does not create this folder. Tests that need it in a certain state make it
  // themselves, and the others leave that to Open.
  std::filesystem::path Folder() const { return root_ / "credentials"; }

  std::unique_ptr<CredentialStore> Open() {
    auto store = CredentialStore::Open({.folder = Folder(), .backend = Backend::File});
    if (!store.ok()) {
      ADD_FAILURE() << store.error();
      // ASSERT_* cannot be used in a function that returns a value, so the failure is recorded and
      // an in-memory store is returned. The caller can then run on without dereferencing null.
      return CredentialStore::Open({.backend = Backend::Memory}).value();
    }
    return std::move(*store);
  }

  // Folds two layers into one: a failed read is recorded as a test failure, and nullopt is left to
  // mean that the key is not stored.
  static std::optional<std::string> Get(const CredentialStore& store, std::string_view key) {
    auto value = store.Get(key);
    EXPECT_TRUE(value.ok()) << value.error();
    return value.ok() ? *value : std::nullopt;
  }

  TempFolder root_;
};

TEST_F(CredentialFileTest, ValuesSurviveReopeningAndDeletesStick) {
  // The text is 21 bytes long, and the length 22 takes in the literal's closing NUL too. The value
  // therefore has a NUL inside and at its end, besides a newline and bytes that are not valid
  // UTF-8.
  const std::string awkward("nul\0 space\nnewline \xff\xfe", 22);
  {
    auto store = Open();
    EXPECT_EQ(store->backend(), Backend::File);
    EXPECT_EQ(Get(*store, "AccessTokenTag"), std::nullopt);
    ASSERT_TRUE(store->Set("AccessTokenTag", kToken).ok());
    ASSERT_TRUE(store->Set("RefreshTokenTag", "old").ok());
    // Replaces "old"; the reads after reopening must find the second value.
    ASSERT_TRUE(store->Set("RefreshTokenTag", awkward).ok());
    ASSERT_TRUE(store->Set("EmptyTag", "").ok());
    ASSERT_TRUE(store->Set("GoneTag", "x").ok());
    ASSERT_TRUE(store->Delete("GoneTag").ok());
    // Deleting a key that was never stored counts as success.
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
  // Sets 0777 explicitly, since the mode given by create_directories depends on the umask.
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
  // Cleared here so that the message looked for below can come from this second open alone.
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
  // Also proves that the history was recording; with an empty history the loop below would pass
  // without checking anything.
  EXPECT_TRUE(Log::HistoryContains("was damaged"));
  for (const auto& line : Log::History()) {
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_EQ(line.find("tok3n"), std::string::npos) << line;
  }
}

TEST_F(CredentialFileTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  // The contents go wrong at different depths: a wrong first line, a right first line followed by
  // an entry cut short, and a right first line followed by a complete entry that cannot be read.
  const std::string damaged[] = {
      "not our format\n",
      "sprigwells-credentials 1\n4b4559 76616c7",  // cut off in the middle of a line
      "sprigwells-credentials 1\nzz 00\n",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    // Clears the set-aside file of the previous round, which would otherwise break the count of
    // one entry below.
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    WriteRaw(Folder() / "credentials", content);

    auto store = Open();
    EXPECT_EQ(Get(*store, "KEY"), std::nullopt);
    auto entries = EntriesIn(Folder());
    // One entry means the damaged file was renamed rather than copied, and that no new file is
    // written until something is stored.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].starts_with("credentials.corrupt-")) << entries[0];
    EXPECT_EQ(ReadRaw(Folder() / entries[0]), content);

    ASSERT_TRUE(store->Set("KEY", "fresh").ok());
    // Opens a second store while the first is still alive, so Set must have written the value
    // already and not put it off until closing.
    EXPECT_EQ(Get(*Open(), "KEY"), "fresh");
  }
}

TEST_F(CredentialFileTest, UnsafeLocationsAndKeysAreRefused) {
  // Three folders that must be refused: a plain file, a link to a real folder, and none given at
  // all.
  WriteRaw(root_ / "blocker", "x");
  EXPECT_FALSE(CredentialStore::Open({.folder = root_ / "blocker", .backend = Backend::File}).ok());
  std::filesystem::create_directories(root_ / "real");
  std::filesystem::create_directory_symlink(root_ / "real", root_ / "link");
  EXPECT_FALSE(CredentialStore::Open({.folder = root_ / "link", .backend = Backend::File}).ok());
  EXPECT_FALSE(CredentialStore::Open({.backend = Backend::File}).ok());

  // A link in place of the file is not followed.
  std::filesystem::create_directories(Folder());
  // The target has a proper first line, so it is the link that causes the refusal and not the
  // content behind it.
  WriteRaw(root_ / "elsewhere", "sprigwells-credentials 1\n");
  std::filesystem::create_symlink(root_ / "elsewhere", Folder() / "credentials");
  EXPECT_FALSE(CredentialStore::Open({.folder = Folder(), .backend = Backend::File}).ok());

  // Removes the link itself and leaves its target alone, so the store can be opened for the key
  // checks.
  std::filesystem::remove(Folder() / "credentials");
  auto store = Open();
  EXPECT_FALSE(store->Set("", "v").ok());
  // Keys may not contain a NUL, although values may. The length 3 carries the NUL into the key.
  EXPECT_FALSE(store->Set(std::string_view("a\0b", 3), "v").ok());
  EXPECT_FALSE(store->Get("").ok());
}

TEST(CredentialStoreShared, ReopensOnAnotherFolder) {
  TempFolder first;
  TempFolder second;
  ASSERT_TRUE(CredentialStore::OpenShared({.folder = first.path(), .backend = Backend::File}).ok());
  ASSERT_TRUE(CredentialStore::Shared().Set("AccessTokenTag", "a").ok());
  // Opening again without closing first replaces the shared store, so the value written to the
  // first folder is no longer seen.
  ASSERT_TRUE(CredentialStore::OpenShared({.folder = second.path(), .backend = Backend::File}).ok());
  EXPECT_EQ(CredentialStore::Shared().Get("AccessTokenTag")->value_or("none"), "none");
  // Closes the shared store so that the next use of Shared starts unopened, and so that it does
  // not stay tied to a temporary folder.
  CredentialStore::CloseShared();

  // Unopened, it is an in-memory store.
  ASSERT_TRUE(CredentialStore::Shared().Set("AccessTokenTag", "b").ok());
  EXPECT_EQ(CredentialStore::Shared().backend(), Backend::Memory);
  EXPECT_EQ(CredentialStore::Shared().Get("AccessTokenTag")->value_or(""), "b");
  CredentialStore::CloseShared();
}

// A helper process for one test (a bus daemon, a keyring), ended with
// SIGTERM when the test is done.
class ChildProcess {
 public:
  // Starts `argv` with `environment` added to ours; `input` is written to its
  // standard input, which is then closed. With `readLine`, waits for the
  // first line it prints (or for it to exit) and keeps it.
  ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& environment,
               const std::string& input, bool readLine) {
    // "in" carries our input to the child and "out" brings its output back. In each pair, index 0
    // is the reading end and index 1 the writing end.
    int in[2];
    int out[2];
    // Leaves pid_ at -1, so running() is false and line() is empty, just as when the program
    // cannot be started.
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Runs in the child after both dup2 steps, which need these descriptors. If the child kept its
    // copy of in[1], it would hold its own input open and never see the end of it.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> env_storage;
    for (char** e = environ; *e; ++e) env_storage.emplace_back(*e);
    env_storage.insert(env_storage.end(), environment.begin(), environment.end());
    // Pointers are taken only once env_storage is complete. Adding another string could move the
    // stored ones and leave these pointers dangling. Both this array and args must end in a null
    // pointer.
    std::vector<char*> env;
    for (auto& e : env_storage) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // Searches PATH for the program and returns an error number instead of setting errno. The
    // content of pid_ is unspecified after a failure, hence the reset to -1.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (pid_ > 0 && !input.empty()) {
      [[maybe_unused]] ssize_t written = ::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);
    char buffer[512];
    ssize_t n = 0;
    // A single read may bring just part of a line, so pieces are gathered until a newline arrives.
    // A child that exits first ends the loop with a read of 0, which works because our copy of
    // out[1] was closed above; with it open, the read would block forever.
    while (pid_ > 0 && readLine && line_.find('\n') == std::string::npos &&
           (n = ::read(out[0], buffer, sizeof buffer)) > 0) {
      line_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Keeps the first line without its newline: "first\nsecond" becomes "first". Text without a
    // newline stays as it is.
    if (auto newline = line_.find('\n'); newline != std::string::npos) line_.resize(newline);
  }
  ~ChildProcess() { Stop(); }
  // A copy would own the same process, and the second Stop could signal a process id that had
  // since been given to another process.
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // May be called repeatedly, and the destructor calls it again. Waiting for the child means it
  // has really ended when Stop returns, which the keyring test depends on. The guard matters
  // because kill with -1 would signal every process we are allowed to reach.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Tells that the child was started and not yet stopped through Stop. A child that exits by
  // itself still counts as running.
  bool running() const { return pid_ > 0; }
  const std::string& line() const { return line_; }

 private:
  pid_t pid_ = -1;
  std::string line_;
};

// A private D-Bus session bus for one test, started from a config of our own
// so that no service installed on the machine can be activated through it.
class PrivateBus {
 public:
  // The config is written while the arguments are built, so it exists before the daemon starts.
  // --nofork keeps the daemon in the process that Stop ends. --print-address makes it print its
  // address, and waiting for that line means the bus is ready for use.
  explicit PrivateBus(const std::filesystem::path& folder)
      : daemon_({"dbus-daemon", "--config-file=" + WriteConfig(folder), "--nofork", "--print-address"}, {},
                "", true) {}

  // Empty if the daemon could not be started or printed nothing; callers check for that.
  const std::string& address() const { return daemon_.line(); }

 private:
  // Static because it runs before daemon_ is constructed. The socket is placed in the folder too,
  // so the folder must outlive the bus and its path must be short: Linux limits a socket path to
  // 108 bytes.
  static std::string WriteConfig(const std::filesystem::path& folder) {
    const auto config = folder / "bus.conf";
    WriteRaw(config,
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig><type>session</type><listen>unix:path=" +
                 (folder / "bus").string() +
                 "</listen><auth>EXTERNAL</auth>"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    return config.string();
  }

  ChildProcess daemon_;
};

// Without a session bus the store opens on the file and the Secret Service
// libraries (libsecret, GIO, GLib) are never loaded into the game.
void OpenWithoutASessionBus() {
  ASSERT_EQ(::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "libsecret is linked into the tests or was loaded before this check";
  TempFolder root;
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  Log::ClearHistory();
  auto store = CredentialStore::Open({.folder = root / "credentials", .backend = Backend::Automatic});
  ASSERT_TRUE(store.ok()) << store.error();
  EXPECT_EQ((*store)->backend(), Backend::File);
  ASSERT_TRUE((*store)->Set("AccessTokenTag", kToken).ok());
  EXPECT_EQ((*store)->Get("AccessTokenTag")->value_or(""), kToken);
  EXPECT_TRUE(Log::HistoryContains("no Secret Service (no session bus)"));
  for (const char* library : {"libsecret-1.so.0", "libgio-2.0.so.0", "libglib-2.0.so.0"}) {
    void* loaded = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(loaded, nullptr) << library << " is loaded";
    if (loaded) ::dlclose(loaded);
  }
}

TEST(CredentialStoreBackend, LoadsNoSecretServiceLibrariesWithoutASessionBus) {
  SW_EXPECT_IN_FRESH_PROCESS(OpenWithoutASessionBus());
}

TEST(CredentialStoreBackend, FallsBackToTheFileWithoutASecretService) {
  TempFolder root;
  // Declared after root and so destroyed before it: the daemon ends while the folder with its
  // socket still exists.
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
  // An empty address would just repeat the "empty address" case, so a daemon that did not start is
  // reported as a failure while the other cases still run.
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
    // The cases share one folder, so each stores its own text and writes over the previous one.
    ASSERT_TRUE((*store)->Set("AccessTokenTag", c.what).ok());
    EXPECT_EQ(ModeOf(folder / "credentials"), 0600u);

    // Asking for the Secret Service by name is an error where there is none.
    EXPECT_FALSE(CredentialStore::Open({.folder = folder, .backend = Backend::SecretService}).ok());
  }
}

// Tries each directory of PATH in turn. With "/usr/bin:/bin", start goes from 0 to 9 and then to
// 14, which is past the length 13 and ends the loop. The same two directories are used when PATH
// is not set.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The real Secret Service: a GNOME Keyring on a private bus, with a keyring
// of its own in the test's folder.
void KeepValuesInTheKeyringAndFallBackWhenItGoesAway() {
  TempFolder root;
  PrivateBus bus(root.path());
  ASSERT_FALSE(bus.address().empty()) << "could not start dbus-daemon";
  std::filesystem::create_directories(root / "run");
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
  ChildProcess keyring(
      {"gnome-keyring-daemon", "--unlock", "--foreground", "--components=secrets"},
      {"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "HOME=" + root.path().string(),
       "XDG_DATA_HOME=" + (root / "data").string(), "XDG_RUNTIME_DIR=" + (root / "run").string()},
      "keyring-password", false);
  ASSERT_TRUE(keyring.running());
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address());
  const auto folder = root / "credentials";
  Log::ClearHistory();

  // The keyring takes a moment to claim its name on the bus; give it up to
  // ten seconds.
  std::unique_ptr<CredentialStore> store;
  for (int attempt = 0; attempt < 200 && !store; ++attempt) {
    auto opened =
        CredentialStore::Open({.folder = folder, .backend = Backend::Automatic, .application = "sw-test"});
    ASSERT_TRUE(opened.ok()) << opened.error();
    if ((*opened)->backend() == Backend::SecretService) {
      store = std::move(*opened);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_TRUE(store) << "the keyring never appeared on the bus";

  ASSERT_TRUE(store->Set("AccessTokenTag", kToken).ok());
  ASSERT_TRUE(store->Set("RefreshTokenTag", std::string("r\0\xff", 3)).ok());
  ASSERT_TRUE(store->Set("GoneTag", "x").ok());
  ASSERT_TRUE(store->Delete("GoneTag").ok());
  {
    // A second store (as after a restart) reads the same items.
    auto again = CredentialStore::Open(
        {.folder = folder, .backend = Backend::SecretService, .application = "sw-test"});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ((*again)->Get("AccessTokenTag")->value_or(""), kToken);
    EXPECT_EQ((*again)->Get("RefreshTokenTag")->value_or(""), std::string("r\0\xff", 3));
    EXPECT_EQ((*again)->Get("GoneTag")->value_or("none"), "none");
    // Another application's items are apart.
    auto other = CredentialStore::Open(
        {.folder = root / "other", .backend = Backend::SecretService, .application = "sw-other"});
    ASSERT_TRUE(other.ok()) << other.error();
    EXPECT_EQ((*other)->Get("AccessTokenTag")->value_or("none"), "none");
  }
  // Nothing went to the file.
  EXPECT_FALSE(std::filesystem::exists(folder / "credentials"));

  // The keyring goes away: a new value lands in the private file, and reads
  // prefer it over the keyring's older one.
  keyring.Stop();
  ASSERT_TRUE(store->Set("AccessTokenTag", "newer-token").ok());
  EXPECT_TRUE(Log::HistoryContains("refused 'AccessTokenTag'"));
  EXPECT_EQ(store->Get("AccessTokenTag")->value_or(""), "newer-token");
  EXPECT_EQ(ModeOf(folder / "credentials"), 0600u);

  for (const auto& line : Log::History()) {
    EXPECT_EQ(line.find("tok3n"), std::string::npos) << line;
    EXPECT_EQ(line.find("newer-token"), std::string::npos) << line;
  }
}

// In a process of its own, as the game opens its keyring once a run: libsecret
// keeps its service and the bus connection under it for the whole process, so
// a second run in the same process (--gtest_repeat) would meet the first run's
// bus, gone with its daemon, where the new one is.
TEST(CredentialStoreSecretService, KeepsValuesInTheKeyringAndFallsBackWhenItGoesAway) {
  if (!OnPath("gnome-keyring-daemon")) GTEST_SKIP() << "gnome-keyring-daemon is not installed";
  SW_EXPECT_IN_FRESH_PROCESS(KeepValuesInTheKeyringAndFallBackWhenItGoesAway());
}

}  // namespace
}  // namespace sw
