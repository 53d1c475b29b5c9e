// Opening bundles from file:// addresses and from a loopback HTTP server
// started by the test, through the HTTP client polled as a frame loop would.

#include "engine/assets/BundleRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "tests/engine/assets/BundleTestUtil.h"
#include "tests/engine/net/LoopbackServer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using bundler::AssetSource;

// Follows a request from its address to an open bundle: Start hands a transfer to client_, polling
// moves it along, and the bytes that arrive are opened as a bundle. Two results are kept apart:
// TransferSucceeded tells whether the bytes came, Succeeded whether a bundle was opened from them.
// SetUp writes one good bundle to disk and keeps the same bytes in bytes_ for comparison. Since a
// request does not finish by itself, tests poll through Finish or PollUntil before they look at
// it; Abort alone ends it at once.
class BundleRequestTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    // Keeps loopback requests away from a proxy set in the environment. Both spellings are set
    // because HTTP libraries differ in which one they read.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // The process id and the test's name make the folder unique, so tests running side by side do
    // not delete each other's files.
    dir_ = fs::temp_directory_path() / ("sw_bundle_request_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    bytes_ = test::BuildOrFail("puzzle00042", {AssetSource::Text("sw.json", R"({"ok":true})"),
                                               AssetSource::Sprite("sw_image1", test::CellPng(2, 2, 3, 3))});
    // The stream is a temporary: it is closed, and the file complete, at the end of this
    // statement, before a test reads it.
    std::ofstream(dir_ / "puzzle00042", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }
  void TearDown() override {
    fs::remove_all(dir_);
    BundleFixture::TearDown();
  }

  bool Finish(const std::shared_ptr<BundleRequest>& r) {
    return test::PollUntil(client_, [&] { return r->IsDone(); });
  }

  HttpClient client_;
  fs::path dir_;
  std::vector<uint8_t> bytes_;
};

TEST_F(BundleRequestTest, OpensABundleFromAFileAddress) {
  auto request = BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_);
  EXPECT_FALSE(request->IsDone()) << "nothing happens before the client is polled";
  ASSERT_TRUE(Finish(request));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_TRUE(request->Error().empty());
  EXPECT_EQ(request->bytes(), bytes_) << "the bytes stay available for the documents folder";
  EXPECT_EQ(request->bundle()->name(), "puzzle00042");
  EXPECT_EQ(*request->bundle()->LoadText("sw.json"), R"({"ok":true})");
  // The request hands out the very object registered as open under that name, not a second copy.
  EXPECT_EQ(Bundle::FindOpen("puzzle00042"), request->bundle());
}

TEST_F(BundleRequestTest, RoutineResumesWithTheBundleOpen) {
  Engine::Reset();
  Engine::Get().time().fixedStep = 1.0 / 60.0;
  Component* owner = Object::Create("loader")->AddComponent<Component>();
  std::string seen;
  // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
  // the coroutine's frame, whereas captures would live in the lambda object, which may be gone
  // when the routine resumes.
  auto routine = [](std::shared_ptr<BundleRequest> r, std::string* out) -> Routine {
    co_await r->Wait();
    *out = r->Succeeded() ? r->bundle()->LoadText("sw.json").value() : "failed: " + r->Error();
  };
  owner->StartRoutine(
      routine(BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_), &seen));
  // Frames as the game runs them: the client is polled, then the engine steps.
  ASSERT_TRUE(test::PollUntil(client_, [&] {
    Engine::Get().Step();
    // Success and failure both write a text that is not empty, so the loop ends either way and a
    // failure shows its reason in the comparison below.
    return !seen.empty();
  }));
  EXPECT_EQ(seen, R"({"ok":true})");
  Engine::Reset();
}

TEST_F(BundleRequestTest, MissingFileFailsTheTransferAndDamagedBytesFailTheBundle) {
  auto missing = BundleRequest::Start("file://" + (dir_ / "puzzle00099").string(), client_);
  ASSERT_TRUE(Finish(missing));
  EXPECT_FALSE(missing->Succeeded());
  EXPECT_FALSE(missing->TransferSucceeded());
  EXPECT_EQ(missing->bundle(), nullptr);
  EXPECT_FALSE(missing->Error().empty());

  // Starts with the letters of a zip signature, so the refusal shows that those two alone are not
  // enough.
  std::ofstream(dir_ / "broken", std::ios::binary) << "PK but not really a zip archive";
  auto broken = BundleRequest::Start("file://" + (dir_ / "broken").string(), client_);
  ASSERT_TRUE(Finish(broken));
  EXPECT_TRUE(broken->TransferSucceeded());
  EXPECT_FALSE(broken->Succeeded());
  EXPECT_EQ(broken->bundle(), nullptr);
  EXPECT_NE(broken->Error().find("not a zip archive"), std::string::npos) << broken->Error();
}

TEST_F(BundleRequestTest, SecondRequestForAnOpenBundleBringsBytesButNoBundle) {
  // Both requests start before the client is polled, and the test relies on the first one also
  // opening its bundle first. `first` stays in scope and keeps the bundle open while the second is
  // checked.
  auto first = BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_);
  auto second = BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_);
  ASSERT_TRUE(Finish(first) && Finish(second));
  ASSERT_TRUE(first->Succeeded()) << first->Error();
  EXPECT_TRUE(second->TransferSucceeded());
  EXPECT_FALSE(second->Succeeded());
  EXPECT_NE(second->Error().find("already open"), std::string::npos) << second->Error();
}

TEST_F(BundleRequestTest, DownloadsFromAServerAndReportsHttpErrors) {
  test::LoopbackServer server(std::make_unique<httplib::Server>());
  // The handler captures this string by reference, so it must outlive the requests made below.
  const std::string body(bytes_.begin(), bytes_.end());
  server.server().Get("/android/puzzle00042", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.server().Get("/android/puzzle00404", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such bundle", "text/plain");
  });
  ASSERT_TRUE(server.Start());

  auto request = BundleRequest::Start(server.Url("/android/puzzle00042"), client_);
  ASSERT_TRUE(Finish(request));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  // Two cells of 3 pixels each give a width of 6, which shows that the picture survived the
  // download.
  EXPECT_EQ(request->bundle()->LoadSprite("sw_image1").value()->texture()->width(), 6);

  auto notFound = BundleRequest::Start(server.Url("/android/puzzle00404"), client_);
  ASSERT_TRUE(Finish(notFound));
  // The server does send a body with its 404, but that text must not count as a delivered bundle.
  EXPECT_FALSE(notFound->TransferSucceeded());
  EXPECT_EQ(notFound->bundle(), nullptr);
  EXPECT_NE(notFound->Error().find("404"), std::string::npos) << notFound->Error();
  server.Stop();
}

TEST_F(BundleRequestTest, AbortEndsTheRequestWithoutABundle) {
  auto request = BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_);
  request->Abort();
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_FALSE(request->Error().empty());
  // Gives the client a chance to deliver a late completion, which must not open the bundle after
  // all.
  client_.Poll();
  EXPECT_EQ(request->bundle(), nullptr) << "an aborted transfer never opens its bundle";
  EXPECT_TRUE(Bundle::OpenBundles().empty());

  // Dropping a request that is still running ends its transfer too.
  BundleRequest::Start("file://" + (dir_ / "puzzle00042").string(), client_).reset();
  // Checked before the next poll: dropping the last pointer must take the transfer off the client
  // at once, so the client itself cannot be keeping the request alive.
  EXPECT_EQ(client_.PendingCount(), 0u);
  client_.Poll();
  EXPECT_TRUE(Bundle::OpenBundles().empty());
}

}  // namespace
}  // namespace sw
