#pragma once
// A game with the furniture registered, over a base scene that carries an
// AudioContainer, an English text table for the furniture's keys, and real
// clip files (so that played effects count).

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig::testing {

class MenuFurnitureTest : public AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    std::filesystem::create_directories(root() / "package" / "Text");
    std::ofstream(root() / "package" / "Text" / "localization_en.json") << R"({
      "noInternet": "No internet connection.", "buttonOk": "OK",
      "loadingScreenCopy_1": "One", "loadingScreenCopy_2": "Two", "loadingScreenCopy_3": "Three",
      "loadingScreenCopy_4": "Four", "loadingScreenCopy_5": "Five",
      "updatePopUpTitle": "New version!", "updatePopUpMessage": "New puzzles.", "updatePopUpCta": "Let's play!",
      "genericErrorTitle": "Oops!"})";
    RegisterMenuFurnitureScenes();
    SceneWithMusic("Base", "Menu Music");
    SceneWithMusic("Next", "Race Music");
    sw::SceneManager::LoadSceneImmediate("Base");
  }

  // The text of the first text component of the named object (active or not).
  static std::string TextOf(const char* name, sw::Object* under = nullptr) {
    sw::Object* o = under ? under->FindChild(name) : sw::Object::FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    sw::Text* text = o ? o->GetComponent<sw::Text>() : nullptr;
    return text ? text->text() : "<no text>";
  }
};

}  // namespace sprig::testing
