#pragma once
// A fresh engine on a 1/60 s fixed step for every test, and helpers to run
// frames and to note the frame in which something happened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace sw::test {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60.0;
  }
  void TearDown() override { Engine::Reset(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Step();
  }
  static int Frame() { return static_cast<int>(Time::frameCount()); }

  // Events as "name@frame", in the order they happened.
  std::vector<std::string> events;
  std::function<void()> Note(std::string name) {
    return [this, name] { events.push_back(name + "@" + std::to_string(Frame())); };
  }
};

}  // namespace sw::test
