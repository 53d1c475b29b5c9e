/*
 * Resets the global engine around each test and steps it by hand, so tests count frames of 1/60 s
 * instead of waiting on real time. Recorder components append to one shared journal as the engine
 * calls them, which lets a test compare call order across objects. Nothing here empties that
 * journal, so a fixture that reads it has to clear it first.
 */
#pragma once
// A fresh engine on the fixed step for each test, and a component that
// records its lifecycle calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace sw::test {

class EngineTest : public ::testing::Test {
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
};

// A function-local static, so the list outlives Engine::Reset and carries entries over from one
// test to the next.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  const std::string& tag() const { return tag_; }

 protected:
  void Awake() override { Journal().push_back(tag_ + ".Awake"); }
  void OnEnable() override { Journal().push_back(tag_ + ".OnEnable"); }
  void Start() override { Journal().push_back(tag_ + ".Start"); }
  void Update() override { Journal().push_back(tag_ + ".Update"); }
  void LateUpdate() override { Journal().push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { Journal().push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

}  // namespace sw::test
