// A device that dies in the middle of a write: a forked child runs the game's
// real write path in a loop (a downloaded bundle kept with WriteFileAtomic, a
// key-value store Save() into SQLite, the session tokens in the credential
// file, the status log's snapshot), the test
// kills it with SIGKILL after a random number of microseconds (seeded, so a
// failure can be replayed), and then looks at what a fresh start finds: a kept
// bundle that opens whole, every value acknowledged as saved still there and
// consistent with its neighbours, a status log that parses with every entry.
// 100 kills of each kind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/progression/StatusLogManager.h"
#include "tests/game/progression/GameTestEnvironment.h"
#include "tools/bundler/BundleWriter.h"

namespace sprig {
namespace {

constexpr int kKills = 100;
constexpr std::uint32_t kSeed = 20251225;

// A child that runs `work` for ever, telling the parent through a pipe, as a
// 4-byte number, each step it has completed (0 first: "I am ready").
class Child {
 public:
  template <typename Work>
  explicit Child(Work work) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      auto tell = [fd = fds[1]](std::int32_t step) {
        if (::write(fd, &step, sizeof step) != sizeof step) ::_exit(3);
      };
      tell(0);
      work(tell);
      ::_exit(0);
    }
    ::close(fds[1]);
    read_ = fds[0];
  }
  ~Child() {
    if (read_ >= 0) ::close(read_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits until the child is ready, lets it work for `micros`, kills it and
  // returns the last step it acknowledged (0: none).
  std::int32_t KillAfter(std::chrono::microseconds micros) {
    std::int32_t step = -1;
    if (::read(read_, &step, sizeof step) != sizeof step) return -1;
    std::this_thread::sleep_for(micros);
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (std::int32_t next = 0; ::read(read_, &next, sizeof next) == sizeof next;) step = next;
    return step;
  }
  bool killed() const { return killed_; }

 private:
  pid_t pid_ = -1;
  int read_ = -1;
  bool killed_ = false;
};

// How many temporary files of unfinished writes lie in `folder`.
int LeftoverTemporaries(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (sw::files::IsAtomicWriteTemporary(entry.path().filename().string())) ++n;
  }
  return n;
}

using KillDuringWrite = testing::GameTest;

// Two versions of a downloaded puzzle, big enough (a few hundred KiB) that a
// kill often lands inside the write.
std::vector<std::uint8_t> Version(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string noise(600 * 1024, ' ');
  for (char& c : noise) c = static_cast<char>('a' + random() % 26);
  std::vector<sw::bundler::AssetSource> assets{
      sw::bundler::AssetSource::Text("sw.json", std::to_string(seed)),
      sw::bundler::AssetSource::Text("noise.txt", noise)};
  auto bytes = sw::bundler::BuildBundle("puzzle00034", assets);
  if (!bytes.ok()) throw std::runtime_error(bytes.error());
  return std::move(bytes.value());
}

TEST_F(KillDuringWrite, AKeptDownloadIsWholeOrAbsentNeverHalf) {
  const std::filesystem::path documents = AppServices::Folders().documentsFolder();
  const std::filesystem::path kept = documents / "puzzle00034";
  const std::vector<std::uint8_t> versions[] = {Version(1), Version(2)};
  std::mt19937 random(kSeed);
  int midWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    Child child([&](auto tell) {
      for (std::int32_t step = 1;; ++step) {
        // What the bundle loader does with a finished download (OnDownloadCompleted).
        if (!sw::files::WriteFileAtomic(kept, versions[step % 2])) ::_exit(4);
        tell(step);
      }
    });
    const std::int32_t acknowledged = child.KillAfter(std::chrono::microseconds(random() % 20000));
    ASSERT_TRUE(child.killed()) << "kill " << kill;
    ASSERT_GE(acknowledged, 0);
    midWrite += LeftoverTemporaries(documents) > 0;

    // The restart: leftovers go, and the kept copy opens whole (one version or the other).
    ASSERT_TRUE(sw::files::RemoveLeftoverTemporaries(documents, std::chrono::seconds(0)).ok());
    EXPECT_EQ(LeftoverTemporaries(documents), 0);
    if (acknowledged == 0 && !sw::files::FileExists(kept)) continue;
    ASSERT_TRUE(sw::files::FileExists(kept)) << "kill " << kill << ": a written download went missing";
    auto bundle = sw::Bundle::OpenFile(kept.string());
    ASSERT_TRUE(bundle.ok()) << "kill " << kill << ": the kept bundle does not open: " << bundle.error();
    auto marker = (*bundle)->LoadText("sw.json");
    (*bundle)->Release(false);
    ASSERT_TRUE(marker.ok()) << marker.error();
    EXPECT_TRUE(*marker == "1" || *marker == "2") << *marker;
    // The last acknowledged version, or the one after it if its rename landed
    // (before the child's first write, the copy an earlier child left).
    if (acknowledged == 0) continue;
    const std::string last = std::to_string(2 - (acknowledged + 1) % 2);
    const std::string next = std::to_string(2 - acknowledged % 2);
    EXPECT_TRUE(*marker == last || *marker == next)
        << "kill " << kill << ": version " << *marker << " after " << acknowledged << " writes";
  }
  // The kills must land inside writes, or this test proves nothing.
  std::cout << kKills << " kills, " << midWrite << " inside a write\n";
  EXPECT_GT(midWrite, kKills / 10);
}

// The values of step N: a counter, a text that grows with it, and a page of keys.
std::string TextOf(std::int32_t step) {
  return std::string(static_cast<std::size_t>(1000 + step * 37 % 5000), static_cast<char>('a' + step % 26));
}

TEST_F(KillDuringWrite, NoSavedValueIsLostOrHalfWritten) {
  const std::filesystem::path folder = AppServices::Folders().dataFolder() / "killed-store";
  std::mt19937 random(kSeed + 1);
  std::int32_t highest = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    Child child([&](auto tell) {
      auto store = sw::KeyValueStore::Open(folder);
      if (!store) ::_exit(5);
      for (std::int32_t step = (*store)->GetInt("step") + 1;; ++step) {
        (*store)->SetInt("step", step);
        (*store)->SetString("text", TextOf(step));
        for (int k = 0; k < 20; ++k)
          (*store)->SetFloat("page" + std::to_string(k), static_cast<float>(step) + k);
        if (!(*store)->Save()) ::_exit(6);
        tell(step);
      }
    });
    const std::int32_t acknowledged = child.KillAfter(std::chrono::microseconds(random() % 30000));
    ASSERT_TRUE(child.killed()) << "kill " << kill;

    auto store = sw::KeyValueStore::Open(folder);
    ASSERT_TRUE(store.ok()) << store.error();
    const std::int32_t step = (*store)->GetInt("step");
    // Every save that returned is there; one more may have committed before the kill.
    EXPECT_GE(step, std::max(acknowledged, highest)) << "kill " << kill << ": a saved value was lost";
    EXPECT_LE(step, std::max(acknowledged, highest) + 1) << "kill " << kill;
    EXPECT_EQ((*store)->GetString("text"), step == 0 ? "" : TextOf(step)) << "kill " << kill;
    for (int k = 0; k < 20; ++k) {
      EXPECT_FLOAT_EQ((*store)->GetFloat("page" + std::to_string(k), -1.0f), step == 0 ? -1.0f : step + k)
          << "kill " << kill << ": a half-written save";
    }
    highest = step;
  }
  std::cout << kKills << " kills over " << highest << " saves\n";
  EXPECT_GT(highest, kKills / 2) << "the child saved too little for the kills to land in saves";
  // A database that opened as damaged would have been put aside.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
}

// A session refresh replaces both tokens; a kill between them must leave a
// pair the store can read (each the last acknowledged one or the next) and a
// file only its owner can read.
TEST_F(KillDuringWrite, TheSessionTokensSurviveInTheOwnersFile) {
  const std::filesystem::path folder = AppServices::Folders().dataFolder() / "killed-credentials";
  const sw::CredentialStore::Options options{folder, sw::CredentialStore::Backend::File};
  const auto token = [](const char* kind, std::int32_t step) {
    return std::string(kind) + "-" + std::to_string(step) + std::string(200, 'x');
  };
  std::mt19937 random(kSeed + 3);
  int midWrite = 0;
  std::int32_t highest = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    Child child([&](auto tell) {
      auto store = sw::CredentialStore::Open(options);
      if (!store) ::_exit(7);
      for (std::int32_t step = highest + 1;; ++step) {
        if (!(*store)->Set("AccessTokenTag", token("access", step))) ::_exit(8);
        if (!(*store)->Set("RefreshTokenTag", token("refresh", step))) ::_exit(8);
        tell(step);
      }
    });
    const std::int32_t acknowledged = child.KillAfter(std::chrono::microseconds(random() % 20000));
    ASSERT_TRUE(child.killed()) << "kill " << kill;
    midWrite += LeftoverTemporaries(folder) > 0;
    ASSERT_TRUE(sw::files::RemoveLeftoverTemporaries(folder, std::chrono::seconds(0)).ok());

    auto store = sw::CredentialStore::Open(options);
    ASSERT_TRUE(store.ok()) << store.error();
    auto access = (*store)->Get("AccessTokenTag");
    auto refresh = (*store)->Get("RefreshTokenTag");
    ASSERT_TRUE(access.ok() && refresh.ok());
    const std::int32_t floor = std::max(acknowledged, highest);
    // Before the first acknowledged refresh: nothing yet, or the first access token alone.
    if (floor == 0 && !refresh->has_value()) {
      EXPECT_TRUE(!access->has_value() || **access == token("access", 1)) << "kill " << kill;
      continue;
    }
    ASSERT_TRUE(access->has_value() && refresh->has_value()) << "kill " << kill << ": a token was lost";
    // The access token is written first: it may be one step ahead of the refresh token.
    const bool accessOk = **access == token("access", floor) || **access == token("access", floor + 1);
    const bool refreshOk = **refresh == token("refresh", floor) || **refresh == token("refresh", floor + 1);
    EXPECT_TRUE(accessOk && refreshOk) << "kill " << kill << " after " << floor << " refreshes";
    highest = std::stoi(refresh->value().substr(8));
    struct stat info {};
    ASSERT_EQ(::stat((folder / sw::CredentialStore::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
  std::cout << kKills << " kills over " << highest << " refreshes, " << midWrite << " inside a write\n";
  EXPECT_GT(midWrite, 0);
}

TEST_F(KillDuringWrite, TheStatusLogIsAlwaysAWholeSnapshot) {
  const std::filesystem::path documents = AppServices::Folders().documentsFolder();
  const std::filesystem::path file = documents / StatusLogManager::FILE_NAME;
  std::mt19937 random(kSeed + 2);
  int midWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    Child child([&](auto tell) {
      for (std::int32_t step = 1;; ++step) {
        CustomPlayerPrefs::SetInt(PrefKeys::CURRENT_PAGE_INDEX_TAG, step);
        StatusLogManager::SaveNow();
        tell(step);
      }
    });
    const std::int32_t acknowledged = child.KillAfter(std::chrono::microseconds(random() % 8000));
    ASSERT_TRUE(child.killed()) << "kill " << kill;
    midWrite += LeftoverTemporaries(documents) > 0;
    ASSERT_TRUE(sw::files::RemoveLeftoverTemporaries(documents, std::chrono::seconds(0)).ok());

    if (acknowledged == 0 && !sw::files::FileExists(file)) continue;
    auto text = sw::files::ReadTextFile(file);
    ASSERT_TRUE(text.ok()) << "kill " << kill << ": " << text.error();
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "kill " << kill << ": the status log is not whole:\n" << *text;
    EXPECT_EQ(doc.size(), 11u) << *text;
    ASSERT_TRUE(doc.contains("current_page") && doc["current_page"].is_string()) << *text;
    if (acknowledged == 0) continue;  // an earlier child's snapshot, or this one's first
    const int page = std::stoi(doc["current_page"].get<std::string>());
    EXPECT_TRUE(page == acknowledged || page == acknowledged + 1)
        << "kill " << kill << ": page " << page << " after " << acknowledged << " snapshots";
  }
  std::cout << kKills << " kills, " << midWrite << " inside a write\n";
  EXPECT_GT(midWrite, 0);
}

}  // namespace
}  // namespace sprig
