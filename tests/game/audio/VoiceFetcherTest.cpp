// Spoken names fetched into the voice folders from a loopback server, as the
// browser build fetches them from beside the page: which keys may name a clip,
// each clip asked for once, a missing one warned about once and left missing,
// the audio system finding what came, and a language the server lacks given
// up for English.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/audio/VoiceFetcher.h"
#include "game/foundation/AppServices.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig::Audio {
namespace {

using ::testing::ElementsAreArray;

TEST(VoiceClipKeys, KeepsEachPlainNameOnceInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {"names each once, in tray order", {"owl", "bee", "owl", "red apple"}, {"owl", "bee", "red apple"}},
      {"paths and dot names never become clips", {"../data/x", "a/b", "a\\b", ".", "..", ".hidden"}, {}},
      {"characters an address would read otherwise",
       {"a?b", "a#b", "100%", "c:d", std::string("n\0ul", 4)},
       {}},
      {"empty keys are left out", {"", "kite", ""}, {"kite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(VoiceFetcher::ClipKeys(c.keys), ElementsAreArray(c.clips));
  }
}

class VoiceFetcherTest : public testing::AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    auto server = std::make_unique<httplib::Server>();
    server->Get(R"(/Voices/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const std::string clip = req.matches[1];
      ++asked_[clip];
      auto found = served_.find(clip);
      if (found == served_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(found->second, "audio/ogg");
    });
    server_ = std::make_unique<sw::test::LoopbackServer>(std::move(server));
    ASSERT_TRUE(server_->Start());
    fetcher_.SetSource(voices(), server_->Url("/Voices/"));
  }
  void TearDown() override {
    server_->Stop();
    AudioGameTest::TearDown();
  }

  std::filesystem::path voices() const { return root() / "package" / "Voices"; }

  // A clip the server holds: a short silent WAV under an .ogg name (the
  // audio system reads clips by their bytes).
  void Serve(const std::string& clip) {
    const auto file = root() / "served.wav";
    testing::WriteSilentWav(file, 0.5);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::lock_guard lock(mutex_);
    served_[clip] = bytes.str();
  }
  int Asked(const std::string& clip) {
    std::lock_guard lock(mutex_);
    return asked_[clip];
  }
  bool FetchAll(const std::string& language, const std::vector<std::string>& keys) {
    fetcher_.Fetch(language, keys);
    return sw::test::PollUntil(sw::HttpClient::Shared(), [&] { return fetcher_.PendingCount() == 0; });
  }
  static int CountLines(std::string_view text) {
    int n = 0;
    for (const std::string& line : sw::Log::History()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  VoiceFetcher fetcher_;
  std::unique_ptr<sw::test::LoopbackServer> server_;
  std::mutex mutex_;
  std::map<std::string, std::string> served_;
  std::map<std::string, int> asked_;
};

TEST_F(VoiceFetcherTest, FetchesEachClipOnceAndTheVoiceFindsIt) {
  Serve("en/bee.ogg");
  Serve("en/red apple.ogg");
  std::filesystem::create_directories(voices() / "en");
  // Listed before anything came: the fetch must make the folder be listed again.
  EXPECT_FALSE(AppServices::Audio().PlayVoice(voices() / "en", "bee"));
  sw::Log::ClearHistory();

  ASSERT_TRUE(FetchAll("en", {"bee", "red apple", "kite"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(voices() / "en" / "bee.ogg"));
  EXPECT_TRUE(std::filesystem::is_regular_file(voices() / "en" / "red apple.ogg"));
  EXPECT_FALSE(std::filesystem::exists(voices() / "en" / "kite.ogg"));
  EXPECT_FALSE(std::filesystem::exists(voices() / "en" / "bee.ogg.part"));
  EXPECT_TRUE(AppServices::Audio().PlayVoice(voices() / "en", "bee"));
  EXPECT_TRUE(AppServices::Audio().PlayVoice(voices() / "en", "red apple"));
  EXPECT_EQ(CountLines("voice clip 'en/kite' did not come (HTTP 404"), 1);

  // The next puzzle with the same words asks for nothing again, the missing one included.
  ASSERT_TRUE(FetchAll("en", {"bee", "kite", "red apple"}));
  EXPECT_EQ(Asked("en/bee.ogg"), 1);
  EXPECT_EQ(Asked("en/red apple.ogg"), 1);
  EXPECT_EQ(Asked("en/kite.ogg"), 1);
  EXPECT_EQ(CountLines("voice clip 'en/kite'"), 1);
}

TEST_F(VoiceFetcherTest, ALanguageTheServerLacksIsSaidInEnglish) {
  Serve("en/bee.ogg");
  Serve("es/bee.ogg");
  struct Case {
    const char* name;
    std::string language;
    std::vector<std::string> keys;
    std::vector<std::string> kept;  // language/key files afterwards
    std::vector<std::string> notKept;
  };
  const Case cases[] = {
      {"no clip of French: English instead", "fr", {"bee"}, {"en/bee"}, {"fr"}},
      {"Spanish has the bee but not the kite: no English for the kite",
       "es",
       {"bee", "kite"},
       {"es/bee"},
       {"es/kite", "en/kite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FetchAll(c.language, c.keys));
    // The English fetch starts from the last answer of the first.
    ASSERT_TRUE(sw::test::PollUntil(sw::HttpClient::Shared(), [&] { return fetcher_.PendingCount() == 0; }));
    for (const std::string& k : c.kept) EXPECT_TRUE(std::filesystem::exists(voices() / (k + ".ogg"))) << k;
    for (const std::string& k : c.notKept) {
      EXPECT_FALSE(std::filesystem::exists(voices() / (k + ".ogg"))) << k;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(voices() / "fr"));
  EXPECT_EQ(Asked("en/kite.ogg"), 0);
  // French is given up once: a later puzzle goes to English at once.
  ASSERT_TRUE(FetchAll("fr", {"owl"}));
  EXPECT_EQ(Asked("fr/owl.ogg"), 0);
  EXPECT_EQ(Asked("en/owl.ogg"), 1);
}

}  // namespace
}  // namespace sprig::Audio
