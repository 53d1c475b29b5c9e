// Static events and listeners owned by objects.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Event.h"

namespace sw::test {
namespace {

class EventTest : public EngineTest {};

TEST_F(EventTest, OwnedListenersStopWithTheirOwner) {
  Event<int> clicked;
  std::vector<std::string> calls;
  Object* a = Object::Create("a");
  Object* b = Object::Create("b");
  clicked.Add(a, [&](int i) { calls.push_back("a" + std::to_string(i)); });
  // The owner may be a component as well as an object. This one is never destroyed, so it hears
  // all three calls.
  clicked.Add(b->AddComponent<Component>(), [&](int i) { calls.push_back("b" + std::to_string(i)); });
  uint64_t free = clicked.Add([&](int i) { calls.push_back("free" + std::to_string(i)); });
  clicked.Invoke(1);
  Object::Destroy(a);
  // Destroy takes effect by the end of a frame, so one is run before the second Invoke.
  Frames(1);
  clicked.Invoke(2);
  clicked.Remove(free);
  clicked.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "free1", "b2", "free2", "b3"}));
  EXPECT_EQ(clicked.listenerCount(), 1u);
}

TEST_F(EventTest, ListenersMayChangeTheListDuringInvoke) {
  Event<> e;
  int first = 0, second = 0, added = 0;
  // Declared ahead of the first listener, which captures it by reference: the id is only assigned
  // after that listener is registered.
  uint64_t secondId = 0;
  e.Add([&] {
    ++first;
    e.Remove(secondId);
    e.Add([&] { ++added; });
  });
  secondId = e.Add([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "a listener removed during the call is skipped";
  EXPECT_EQ(added, 0) << "a listener added during the call waits for the next one";
  // The first listener runs again and adds another one, which also has to wait, so added is 1 and
  // not 2.
  e.Invoke();
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace sw::test
