// Scene loading modes, unloading, build indices and surviving objects.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Scene.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
    // The order matters: build indices follow registration, and the last test expects these three
    // to be consecutive.
    for (const char* name : {"Test/A", "Test/B", "Test/C"}) {
      std::string n = name;
      // The name is captured by value because the builder is kept and run at load time, long after
      // this loop has ended.
      SceneManager::RegisterScene(n, [n](Scene&) {
        Object* root = Object::Create(n + "/root");
        root->AddComponent<Recorder>(n);
        // Awake of the root may look for objects built after it.
        Object::Create(n + "/late", root);
      });
    }
  }
  static std::vector<std::string> Loaded() {
    std::vector<std::string> out;
    for (Scene* s : SceneManager::LoadedScenes()) out.push_back(s->name());
    return out;
  }
};

TEST_F(SceneTest, SingleLoadReplacesEverySceneButSurvivors) {
  SceneManager::LoadSceneImmediate("Test/A");
  Object* keeper = Object::Create("keeper");
  Object::DontDestroyOnLoad(keeper);
  // Loads queued through LoadScene need a frame to complete, unlike LoadSceneImmediate above,
  // which has built its scene when it returns.
  SceneManager::LoadScene("Test/B", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_THAT(Loaded(), ElementsAre("Test/A", "Test/B"));

  SceneManager::LoadScene("Test/C");
  EXPECT_THAT(Loaded(), ElementsAre("Test/A", "Test/B")) << "a plain load completes at the end of the frame";
  Frames(1);
  EXPECT_THAT(Loaded(), ElementsAre("Test/C"));
  // Test/A was the active scene and is gone, so the newly loaded one takes its place.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test/C");
  EXPECT_EQ(Object::Find("keeper"), keeper);
  EXPECT_EQ(Object::Find("Test/A/root"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndUnloadByName) {
  SceneManager::LoadSceneImmediate("Test/A");
  SceneManager::LoadScene("Test/B", LoadSceneMode::Additive);
  Frames(1);
  // An additive load leaves the active scene as it was, even though Test/B is now loaded as well.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test/A");
  Journal().clear();
  auto op = SceneManager::UnloadSceneAsync("Test/B");
  ASSERT_NE(op, nullptr);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_THAT(Loaded(), ElementsAre("Test/A"));
  EXPECT_THAT(Journal(), ::testing::Contains("Test/B.OnDestroy"));
  // Unloading a scene that is not loaded returns null instead of an operation, so the result needs
  // a check before use.
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Test/B"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndCanHoldActivation) {
  auto op = SceneManager::LoadSceneAsync("Test/B");
  ASSERT_NE(op, nullptr);
  // Set before any frame runs, so that the load cannot activate first.
  op->allowSceneActivation = false;
  bool completed = false;
  op->completed = [&] { completed = true; };
  EXPECT_FLOAT_EQ(op->progress(), 0);
  Frames(5);
  // While activation is held, progress stops at 0.9 and isDone stays false. Code that waits for 1
  // before allowing activation would wait forever.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(SceneManager::IsLoaded("Test/B"));
  op->allowSceneActivation = true;
  // Once activation is allowed, a single frame finishes the load and calls completed.
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_TRUE(SceneManager::IsLoaded("Test/B"));
}

TEST_F(SceneTest, ComponentsStartAfterTheWholeSceneExists) {
  SceneManager::LoadSceneImmediate("Test/A");
  EXPECT_THAT(Journal(), ElementsAre("Test/A.Awake", "Test/A.OnEnable"));
  Frames(1);
  // The first two entries are Awake and OnEnable from the load itself, so index 2 is the first
  // call made by the frame.
  EXPECT_EQ(Journal()[2], "Test/A.Start");
}

TEST_F(SceneTest, BuildIndicesFollowRegistrationAndUnknownScenesFail) {
  int a = SceneManager::BuildIndexOf("Test/A");
  EXPECT_GE(a, 0);
  // Only the distance between indices is checked, not where they begin: with Test/A at a, Test/B
  // is a + 1 and Test/C is a + 2.
  EXPECT_EQ(SceneManager::BuildIndexOf("Test/B"), a + 1);
  EXPECT_EQ(SceneManager::NameOfBuildIndex(a + 2), "Test/C");
  SceneManager::LoadScene(a + 1);
  Frames(1);
  EXPECT_TRUE(SceneManager::IsLoaded("Test/B"));
  // An unregistered name gives null and a log line, and no operation to wait on.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Test/Nowhere"), nullptr);
  EXPECT_TRUE(Log::HistoryContains("scene 'Test/Nowhere' is not registered"));
}

}  // namespace
}  // namespace sw::test
