#pragma once
// The loading screen that covers every scene change and puzzle load: a bright
// full screen with a turning wheel and one of five loading sentences, never
// the same one twice in a row. Made from the template "LoadingScreen"
// (registered by RegisterMenuFurnitureScenes()) hidden, shown by Open(), and
// gone with the scene it covers.
//
//   LoadingScreen* loading = LoadingScreen::Create();
//   loading->LoadScene("_Scenes/NewMenu");   // stops every tween, shows the screen, loads
//
// While it shows, isLoading is set: the hardware back key is ignored then.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace sw {
class AsyncOperation;
class Object;
class Text;
}  // namespace sw

namespace sprig {

class LoadingScreen : public sw::Component {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "LoadingScreen";
  static constexpr int NUMBER_OF_SENTENCES = 5;
  // Seconds per half turn of the wheel.
  static constexpr float WHEEL_SPEED = 1.0f;
  static constexpr std::string_view SENTENCE_KEY = "loadingScreenCopy_";

  // A loading screen is showing.
  static inline bool isLoading = false;
  // The sentence shown last (1 to 5; 0 before the first).
  static inline int32_t previousSentenceIndex = 0;

  const char* kind() const override { return "LoadingScreen"; }
  void Dump(sw::DumpFields& out) const override;

  // Makes a loading screen from the template, hidden; null (and a logged error)
  // when the template is not registered.
  static LoadingScreen* Create();
  // Loads a single scene behind a fresh loading screen; without the template
  // (in tests), the same load uncovered. Logs an unknown scene and does nothing.
  static void LoadSceneCovered(const std::string& sceneName);

  // Picks a new sentence, sets isLoading and shows the screen.
  void Open();
  // Clears isLoading and hides the screen.
  void Close();
  // Stops every running tween without completing it, and loads `sceneName` as
  // the only scene behind the screen; the new scene replaces this one. A scene
  // that is not registered is refused (logged) before anything shows or stops.
  void LoadScene(std::string sceneName);

  sw::Ref<sw::Text> sentence;
  sw::Ref<sw::Object> rotatingWheel;
  // What Open and Close scale (the canvas itself keeps the scale it is given).
  sw::Ref<sw::Object> screen;
  std::shared_ptr<sw::AsyncOperation> asyncOperation;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  sw::Routine LoadSceneRoutine();
  void RandomizeSentence();
  void TurnWheel();
  void SetShown(bool shown);

  bool started_ = false;
  bool holdingSounds_ = false;
};

}  // namespace sprig
