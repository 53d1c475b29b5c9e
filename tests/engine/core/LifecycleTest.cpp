// Component lifecycle order, activation, deferred destruction and weak handles.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Prefab.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal survives Engine::Reset, and entries left by an earlier test would break the
    // exact comparisons below.
    Journal().clear();
  }
};

TEST_F(LifecycleTest, CallsRunInFrameOrder) {
  Object* o = Object::Create("a");
  o->AddComponent<Recorder>("a");
  // On an active object Awake and OnEnable run inside AddComponent. Start waits for the first
  // frame and is not repeated in the second.
  EXPECT_THAT(Journal(), ElementsAre("a.Awake", "a.OnEnable"));
  Journal().clear();
  Frames(2);
  EXPECT_THAT(Journal(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  Object* parent = Object::Create("parent");
  parent->SetActive(false);
  Object* child = Object::Create("child", parent);
  child->AddComponent<Recorder>("c");
  Frames(1);
  // The child is active itself, but an inactive ancestor is enough to hold back even Awake.
  EXPECT_TRUE(Journal().empty());
  parent->SetActive(true);
  EXPECT_THAT(Journal(), ElementsAre("c.Awake", "c.OnEnable"));
  Journal().clear();
  parent->SetActive(false);
  parent->SetActive(true);
  // Awake runs once in a component's life, so switching the parent off and on again gives only the
  // disable and enable pair.
  EXPECT_THAT(Journal(), ElementsAre("c.OnDisable", "c.OnEnable"));
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateAndStart) {
  Object* o = Object::Create("a");
  auto* r = o->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  // AddComponent has already journalled Awake and OnEnable. Clearing after the disable leaves only
  // what the frames add.
  Journal().clear();
  Frames(1);
  EXPECT_TRUE(Journal().empty());
  r->SetEnabled(true);
  Frames(1);
  // Start was held back, not lost: it runs in the first frame that finds the component enabled,
  // ahead of its Update.
  EXPECT_THAT(Journal(), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
  Object* parent = Object::Create("parent");
  Object* child = Object::Create("child", parent);
  parent->AddComponent<Recorder>("p");
  child->AddComponent<Recorder>("c");
  // The handles turn false once their target is gone, while the raw pointers above would dangle
  // and must not be used after the frame.
  Ref<Object> parentRef = parent;
  Ref<Object> childRef = child;
  Ref<Recorder> recorderRef = child->GetComponent<Recorder>();
  Frames(1);
  Journal().clear();

  Object::Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  EXPECT_EQ(Object::Find("parent"), nullptr) << "a pending object is not found any more";
  // The destroy was asked for before this frame, so the pending objects get no Update in it, only
  // their teardown at its end.
  Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  // No further updates once destroyed; children are torn down before their parent.
  EXPECT_THAT(Journal(), ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  Object* o = Object::Create("a");
  auto* r = o->AddComponent<Recorder>("a");
  Ref<Recorder> ref = r;
  // Destroy on a component removes just that component; its object can still be found by name
  // afterwards.
  Object::Destroy(r);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Object::Find("a"), o);
}

TEST_F(LifecycleTest, FindSkipsInactiveUnlessAsked) {
  Object* root = Object::Create("root");
  Object* hidden = Object::Create("hidden", root);
  hidden->SetActive(false);
  EXPECT_EQ(Object::Find("hidden"), nullptr);
  EXPECT_EQ(Object::FindIncludingInactive("hidden"), hidden);
  // Unlike the global Find, a search from the parent returns inactive children too.
  EXPECT_EQ(root->FindChild("hidden"), hidden);
  EXPECT_EQ(hidden->path(), "root/hidden");
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementAndOrder) {
  Object* a = Object::Create("a");
  a->transform().SetLocalPosition({10, 0, 0});
  a->transform().SetLocalScale({2, 2, 1});
  Object* b = Object::Create("b");
  b->transform().SetLocalPosition({3, 4, 0});
  b->SetParent(a);
  EXPECT_NEAR(b->transform().position().x, 3, 1e-4);
  EXPECT_NEAR(b->transform().position().y, 4, 1e-4);
  // World x stays 3, so the local value is taken through the new parent's offset and scale: (3 -
  // 10) / 2 = -3.5.
  EXPECT_NEAR(b->transform().localPosition().x, -3.5, 1e-4);
  Object* c = Object::Create("c", a);
  c->SetAsFirstSibling();
  EXPECT_EQ(a->child(0), c);
  // c was added behind b and then moved to the front, which pushes b from index 0 to 1.
  EXPECT_EQ(b->siblingIndex(), 1);
}

TEST_F(LifecycleTest, TemplateCopiesWakeOnceTheTreeExists) {
  // Awake of the parent's component sees the child that the factory adds after it.
  struct LooksForChild : Component {
    bool sawChild = false;
    void Awake() override { sawChild = object()->FindChild("child") != nullptr; }
  };
  Prefabs::Register("Test/Pair", [](Object* parent) {
    Object* root = Object::Create("pair", parent);
    root->AddComponent<LooksForChild>();
    Object::Create("child", root);
    return root;
  });
  // Instantiate holds Awake back until the factory has returned. Run inside AddComponent, as for a
  // plain active object, it would not find the child yet.
  Object* copy = Prefabs::Instantiate("Test/Pair");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetComponent<LooksForChild>()->sawChild);
  // An unknown template name gives null and a log line, so callers have to check the result.
  EXPECT_EQ(Prefabs::Instantiate("Test/Missing"), nullptr);
  EXPECT_TRUE(Log::HistoryContains("no template named 'Test/Missing'"));
}

}  // namespace
}  // namespace sw::test
