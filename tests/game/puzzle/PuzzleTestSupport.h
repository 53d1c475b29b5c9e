#pragma once
// A fresh game for one puzzle test: temporary package and data folders, the
// test services, the engine on the 1/60 s fixed step with the puzzle scene
// registered, and small puzzle bundles written in memory (a stored zip with
// the bundle index, pictures as PNG) so that every test states its content.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/board/PuzzleManager.h"
#include "game/foundation/AppServices.h"
#include "game/menu/DevMenu.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/puzzle/SprigwellsManager.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenScenes.h"
#include "tests/game/progression/GameTestEnvironment.h"
#include "tools/bundler/BundleWriter.h"
#include "tools/bundler/PngEncoder.h"

namespace sprig::puzzletest {

using sprig::testing::TempDir;

// The menu's scene name, where the puzzle's home button leads; the developer
// picker stands in for the menu in these tests.
inline constexpr const char* kMenuStandIn = "_Scenes/NewMenu";

// A plain-coloured PNG of w x h pixels (rgba as 0xRRGGBBAA).
inline std::vector<uint8_t> PngBytes(int w, int h, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<uint8_t>(rgba);
  }
  auto png = sw::bundler::EncodePng(w, h, px);
  if (!png.ok()) throw std::runtime_error("cannot encode a PNG: " + png.error());
  return std::move(png.value());
}

struct TestObject {
  std::string name;  // the definition's name; its image is named with "_" for spaces
  float x, y;        // the definition's "x" and "y" (the 5-pixel border included)
  int w = 100, h = 100;
  bool hasImage = true;
  float rotation = 0;
};

struct TestPuzzle {
  std::string bundleName = "puzzle_test";
  std::string orientation = "portrait";
  int pictureWidth = 1536, pictureHeight = 2048;
  std::vector<TestObject> objects;
  // Replaces the generated definition when set; empty text with omitDefinition drops "sw.json".
  std::optional<std::string> definition;
  bool omitDefinition = false;
  bool omitPicture = false;
  bool omitObjectImages = false;

  std::string Definition() const {
    if (definition) return *definition;
    nlohmann::json list = nlohmann::json::array({{{"name", "bgd"}, {"x", 0}, {"y", 0}}});
    for (const TestObject& o : objects) {
      nlohmann::json e = {{"name", o.name}, {"x", o.x}, {"y", o.y}};
      if (o.rotation != 0) e["rotation"] = o.rotation;
      list.push_back(e);
    }
    return nlohmann::json{{"orientation", orientation}, {"hidden_objects", list}}.dump();
  }
};

// The puzzle's bundle, written by the game's own bundle writer.
inline std::vector<uint8_t> BuildBundle(const TestPuzzle& p) {
  using sw::bundler::AssetSource;
  std::vector<AssetSource> assets;
  if (!p.omitDefinition) assets.push_back(AssetSource::Text("sw.json", p.Definition()));
  if (!p.omitPicture) {
    assets.push_back(AssetSource::Sheet("sw_res_image", PngBytes(p.pictureWidth, p.pictureHeight, 0x88c070ff),
                                        {{"picture", {0, 0, p.pictureWidth, p.pictureHeight}}}));
  }
  std::vector<sw::bundler::SheetRegion> regions;
  int sheetWidth = 0, sheetHeight = 1;
  for (const TestObject& o : p.objects) {
    if (!o.hasImage) continue;
    std::string image = o.name;
    for (char& c : image) c = c == ' ' ? '_' : c;
    regions.push_back({image, {sheetWidth, 0, o.w, o.h}});
    sheetWidth += o.w;
    sheetHeight = std::max(sheetHeight, o.h);
  }
  if (!p.omitObjectImages && !regions.empty()) {
    assets.push_back(
        AssetSource::Sheet("sw_res_object", PngBytes(sheetWidth, sheetHeight, 0xff3030ff), regions));
  }
  auto bytes = sw::bundler::BuildBundle(p.bundleName, assets);
  if (!bytes.ok()) throw std::runtime_error("cannot build the test bundle: " + bytes.error());
  return std::move(bytes.value());
}

// Four objects spread over a portrait picture, 120 x 100 each.
inline TestPuzzle FourObjects() {
  TestPuzzle p;
  p.objects = {{"kite", 205, 305, 120, 100},
               {"red apple#1", 905, 305, 120, 100},
               {"red apple#2", 205, 1505, 120, 100},
               {"owl", 905, 1505, 120, 100}};
  return p;
}

// The object behind a handle or pointer that the test relies on; a missing one ends the test.
template <typename T>
T& Must(T* p) {
  if (!p) throw std::runtime_error("a scene object the test relies on is missing");
  return *p;
}
template <typename T>
T& Must(const sw::Ref<T>& r) {
  return Must(r.get());
}

class PuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw::Log::SetEchoToStderr(false);
    sw::Log::ClearHistory();
    AppServices::InstallForTests(dir_.path() / "package", dir_.path() / "data");
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    sw::Input::Reset();
    RegisterPuzzleScenes();
    RegisterDevMenuScene();
    RegisterDevMenuScene(kMenuStandIn);
    RegisterWinScreenScenes();
    WinScreenManager::ResetConfiguration();
    SprigwellsManager::SetCurrentExercise(0, 0, false);
    SprigwellsManager::isSuperChallenge = false;
    PuzzleManager::orientation = Orientation::PORTRAIT;
  }
  void TearDown() override {
    if (auto b = PuzzleManager::GetBundle()) b->Release(false);
    PuzzleManager::puzzleBundle.reset();
    sw::Input::Reset();
    sw::Engine::Reset();
    AppServices::Uninstall();
  }

  // Opens the puzzle scene on a bundle made of `p`.
  void OpenPuzzle(const TestPuzzle& p, PuzzleType type = PuzzleType::Normal,
                  const std::string& id = "00042") {
    auto bundle = sw::Bundle::OpenFromMemory(BuildBundle(p));
    ASSERT_TRUE(bundle.ok()) << bundle.error();
    PuzzleManager::PrepareSceneWithPuzzle(type, id, 2, *bundle);
    ASSERT_NE(sw::SceneManager::LoadSceneImmediate(kPuzzleScene), nullptr);
    Frames(1);  // the scene's components start
  }
  // Opens it and runs past the opening zoom (1.25 s), so that it can be played.
  void OpenPlayable(const TestPuzzle& p, PuzzleType type = PuzzleType::Normal) {
    OpenPuzzle(p, type);
    Seconds(1.3);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) sw::Engine::Get().Step();
  }
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

  static SprigwellsManager& Manager() {
    SprigwellsManager* m = SprigwellsManager::GetInstance();
    if (!m) throw std::runtime_error("no puzzle running");
    return *m;
  }
  static sw::Object* Hidden(int trayIndex) { return Manager().GetHiddenObject(trayIndex); }

  // The centre of an object's rectangle on the screen.
  static sw::Vec2 ScreenCentre(sw::Object* o) {
    return sw::RectUtility::ScreenBounds(o->transform()).center();
  }
  // A tap: down this frame, up the next.
  static void Tap(sw::Vec2 screen) {
    sw::Input::QueueTouchDown(0, screen);
    Frames(1);
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  static void TapObject(int trayIndex) { Tap(ScreenCentre(Hidden(trayIndex))); }

  // How often the game asked for a sound (the test package has no clip files,
  // so the null output records every request as missing).
  static int SoundCount(std::string_view name) {
    int n = 0;
    for (const sw::PlayedSound& s : AppServices::Audio().History()) n += s.name == name ? 1 : 0;
    return n;
  }

  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace sprig::puzzletest
