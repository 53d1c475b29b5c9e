// Routines waiting for requests: they resume in the first frame after the
// request is done, whatever ended it, and never once their owner is gone.

#include "engine/net/HttpAwait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/LoopbackServer.h"

namespace sw {
namespace {

class HttpAwaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60.0;
    owner_ = Object::Create("owner")->AddComponent<Component>();
    server_.server().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      gate_.Wait();
      res.set_content("released", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    client_.reset();
    gate_.Open();
    server_.Stop();
    Engine::Reset();
  }

  // One frame of the game: the client is polled, then the engine steps.
  void Frame() {
    client_->Poll();
    Engine::Get().Step();
  }

  // Starts a routine that waits for `request` and notes the frame it resumed in.
  void AwaitInRoutine(std::shared_ptr<HttpRequest> request) {
    auto routine = [](std::shared_ptr<HttpRequest> r, std::optional<uint64_t>* resumedAt) -> Routine {
      co_await Await(r);
      *resumedAt = Time::frameCount();
    };
    owner_->StartRoutine(routine(std::move(request), &resumedAt_));
  }

  // Runs frames until the request is done (bounded), then one more frame.
  void FramesUntilDone(const std::shared_ptr<HttpRequest>& request) {
    ASSERT_TRUE(test::PollUntil(*client_, [&] {
      if (request->IsDone()) return true;
      Engine::Get().Step();
      return false;
    }));
    EXPECT_FALSE(resumedAt_.has_value());  // the routine has not seen it yet
    doneAt_ = Time::frameCount();
    Frame();
  }

  std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>();
  test::LoopbackServer server_{std::make_unique<httplib::Server>()};
  test::Gate gate_;
  Component* owner_ = nullptr;
  std::optional<uint64_t> resumedAt_;
  uint64_t doneAt_ = 0;
};

TEST_F(HttpAwaitTest, ResumesInTheFrameAfterTheAnswer) {
  auto request = client_->Get(server_.Url("/held"));
  AwaitInRoutine(request);
  for (int i = 0; i < 5; ++i) {
    client_->WaitForActivity(std::chrono::milliseconds(5));
    Frame();
  }
  EXPECT_FALSE(resumedAt_.has_value());

  gate_.Open();
  FramesUntilDone(request);
  ASSERT_TRUE(resumedAt_.has_value());
  EXPECT_EQ(*resumedAt_, doneAt_ + 1);
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Text(), "released");
}

TEST_F(HttpAwaitTest, AnAbortedRequestAlsoEndsTheWait) {
  auto request = client_->Get(server_.Url("/held"));
  AwaitInRoutine(request);
  Frame();
  request->Abort();
  const uint64_t abortedAt = Time::frameCount();
  Frame();
  ASSERT_TRUE(resumedAt_.has_value());
  EXPECT_EQ(*resumedAt_, abortedAt + 1);
  EXPECT_TRUE(request->WasAborted());
}

TEST_F(HttpAwaitTest, ARoutineStoppedWithItsOwnerNeverResumes) {
  auto request = client_->Get(server_.Url("/held"));
  AwaitInRoutine(request);
  Object::Destroy(owner_->object());
  Frame();  // the owner goes at the end of this frame
  gate_.Open();
  FramesUntilDone(request);
  Frame();
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_FALSE(resumedAt_.has_value());
}

}  // namespace
}  // namespace sw
