#pragma once
// A fresh game for one race test: the puzzle tests' folders and services, the
// race scene registered beside the menu furniture and the win screen, and
// small race bundles written in memory ("coordinates.json", the sheet
// "ObjectList1", pictures "sw_image1" ...), so that every test states its race.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/PausePanel.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/race/RaceScenes.h"
#include "game/race/RacerLayer.h"
#include "game/race/RacerManager.h"
#include "game/race/ScoreMenu.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::racetest {

using puzzletest::Must;
using puzzletest::PngBytes;
using puzzletest::TestObject;

struct TestRace {
  std::string bundleName = "race_test";
  int pictureWidth = 1536, pictureHeight = 1024;
  // The numbers n of the pictures "sw_image<n>" in the bundle.
  std::vector<int> pictureNumbers{1, 2};
  std::vector<TestObject> objects;
  std::optional<std::string> definition;  // replaces the generated "coordinates.json"
  bool omitDefinition = false;
  bool omitObjectImages = false;

  std::string Definition() const {
    if (definition) return *definition;
    nlohmann::json list = nlohmann::json::array();
    for (const TestObject& o : objects) list.push_back({{"name", o.name}, {"x", o.x}, {"y", o.y}});
    return nlohmann::json{{"orientation", "landscape"}, {"hidden_objects", list}}.dump();
  }
};

inline std::vector<uint8_t> BuildRaceBundle(const TestRace& r) {
  using sw::bundler::AssetSource;
  std::vector<AssetSource> assets;
  if (!r.omitDefinition) assets.push_back(AssetSource::Text("coordinates.json", r.Definition()));
  for (int n : r.pictureNumbers) {
    assets.push_back(AssetSource::Sprite("sw_image" + std::to_string(n),
                                         PngBytes(r.pictureWidth, r.pictureHeight, 0x70a0d0ff)));
  }
  std::vector<sw::bundler::SheetRegion> regions;
  int sheetWidth = 0, sheetHeight = 1;
  for (const TestObject& o : r.objects) {
    if (!o.hasImage) continue;
    std::string image = o.name;
    for (char& c : image) c = c == ' ' ? '_' : c;
    regions.push_back({image, {sheetWidth, 0, o.w, o.h}});
    sheetWidth += o.w;
    sheetHeight = std::max(sheetHeight, o.h);
  }
  if (!r.omitObjectImages && !regions.empty()) {
    assets.push_back(
        AssetSource::Sheet("ObjectList1", PngBytes(sheetWidth, sheetHeight, 0xff3030ff), regions));
  }
  auto bytes = sw::bundler::BuildBundle(r.bundleName, assets);
  if (!bytes.ok()) throw std::runtime_error("cannot build the test race: " + bytes.error());
  return std::move(bytes.value());
}

// `count` objects of 120 x 100 along two pictures, one every 250 pixels of the strip.
inline TestRace RaceOf(int count) {
  TestRace r;
  for (int i = 0; i < count; ++i) {
    r.objects.push_back(
        {"thing " + std::to_string(i), 105.0f + 250.0f * static_cast<float>(i), 405, 120, 100});
  }
  return r;
}

class RaceTest : public puzzletest::PuzzleTest {
 protected:
  static constexpr const char* kRaceId = "00030";

  void SetUp() override {
    PuzzleTest::SetUp();
    RegisterMenuFurnitureScenes();
    RegisterRaceScenes();
    WinScreenNavigation::Reset();
    RacerManager::startingSource = "not set";
  }
  void TearDown() override {
    WinScreenNavigation::Reset();
    PuzzleTest::TearDown();
  }

  // Opens the race scene on a bundle of `r`; the strip is built at the end of this first frame.
  void OpenRace(const TestRace& r) {
    auto bundle = sw::Bundle::OpenFromMemory(BuildRaceBundle(r));
    ASSERT_TRUE(bundle.ok()) << bundle.error();
    bundle_ = *bundle;
    PuzzleManager::PrepareSceneWithPuzzle(PuzzleType::Racer, kRaceId, 6, *bundle);
    ASSERT_NE(sw::SceneManager::LoadSceneImmediate(kRaceScene), nullptr);
    Frames(1);
  }

  static RacerManager& Race() { return Must(RacerManager::GetInstance()); }
  static RacerLayer& Layer() { return Must(Must(sw::Object::Find("RacerLayer")).GetComponent<RacerLayer>()); }
  static ScoreMenu& Tray() { return Must(Must(sw::Object::Find("ScoreMenu")).GetComponent<ScoreMenu>()); }
  static sw::Object* RaceObject(int index) {
    return Must(Race().hiddenObjectsContent.get()).child(static_cast<size_t>(index));
  }
  static float StripX() { return Must(Race().movingCanvas.get()).transform().anchoredPosition().x; }
  // Frames of the race clock: the first tween step comes in the frame after the strip is built.
  static int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

  std::shared_ptr<sw::Bundle> bundle_;
};

}  // namespace sprig::racetest
