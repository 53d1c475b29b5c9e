#include "game/furniture/LoadingScreen.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

std::mt19937& Random() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

LoadingScreen* LoadingScreen::Create() {
  sw::Object* root = sw::Prefabs::Instantiate(TEMPLATE_NAME);
  LoadingScreen* loading = root ? root->GetComponent<LoadingScreen>() : nullptr;
  if (!loading) {
    sw::Log::Error("brask error: the loading screen template \"{}\" is missing", TEMPLATE_NAME);
    if (root) sw::Object::Destroy(root);
    return nullptr;
  }
  loading->SetShown(false);
  return loading;
}

void LoadingScreen::Awake() {
  if (!screen) screen = object();
}

void LoadingScreen::Dump(sw::DumpFields& out) const {
  out.Add("isLoading", isLoading);
  out.Add("previousSentenceIndex", previousSentenceIndex);
}

void LoadingScreen::SetShown(bool shown) {
  if (sw::Object* s = screen.get())
    s->transform().SetLocalScale(shown ? sw::Vec3{1, 1, 1} : sw::Vec3{0, 0, 0});
}

void LoadingScreen::Start() {
  started_ = true;
  TurnWheel();
}

// To -180 degrees and back to 0, half a turn each way at constant speed, for ever.
void LoadingScreen::TurnWheel() {
  sw::Object* wheel = rotatingWheel.get();
  if (!wheel) return;
  sw::Tweens::Kill(sw::TweenTarget(wheel));
  wheel->transform().SetLocalRotation(0);
  sw::Tweens::Sequence()
      .Append(sw::Tweens::LocalRotate(wheel, -180, WHEEL_SPEED, sw::RotateMode::FastBeyond360)
                  .SetEase(sw::Ease::Linear))
      .Append(sw::Tweens::LocalRotate(wheel, 0, WHEEL_SPEED, sw::RotateMode::FastBeyond360)
                  .SetEase(sw::Ease::Linear))
      .SetLoops(-1)
      .SetTarget(wheel)
      .SetUpdate(true);
}

void LoadingScreen::RandomizeSentence() {
  std::uniform_int_distribution<int32_t> pick(1, NUMBER_OF_SENTENCES);
  int32_t index = pick(Random());
  while (index == previousSentenceIndex) index = pick(Random());
  previousSentenceIndex = index;
  if (sw::Text* text = sentence.get()) {
    text->SetText(LocalizationHelper::GetLocalizedString(std::string(SENTENCE_KEY) + std::to_string(index)));
  }
}

void LoadingScreen::Open() {
  RandomizeSentence();
  isLoading = true;
  SetShown(true);
}

void LoadingScreen::Close() {
  isLoading = false;
  SetShown(false);
}

void LoadingScreen::LoadScene(std::string sceneName) {
  // A scene that does not exist would leave the screen up for ever, the back key dead: refused
  // before anything shows or stops.
  if (!sw::SceneManager::IsRegistered(sceneName)) {
    sw::Log::Error("brask error: no scene named '{}' to load", sceneName);
    return;
  }
  sw::Tweens::KillAll();
  // The wheel's own tween went with the others; a screen that is already turning keeps turning.
  if (started_) TurnWheel();
  asyncOperation = sw::SceneManager::LoadSceneAsync(sceneName, sw::LoadSceneMode::Single);
  StartRoutine(LoadSceneRoutine());
}

sw::Routine LoadingScreen::LoadSceneRoutine() {
  Open();
  Audio::SoundManager::SetAllowSounds(false);
  holdingSounds_ = true;
  std::shared_ptr<sw::AsyncOperation> operation = asyncOperation;
  if (operation) operation->allowSceneActivation = false;
  if (!CustomGlobals::Configuration::AT_ENABLED && operation && operation->progress() < 0.9f) {
    co_await sw::EndOfFrame{};
  }
  Audio::SoundManager::SetAllowSounds(true);
  holdingSounds_ = false;
  if (!operation) co_return;
  operation->allowSceneActivation = true;
  // A named awaitable: temporaries inside a co_await expression are not safe with GCC 12.
  sw::WaitUntil loaded([operation] { return operation->isDone(); });
  co_await loaded;
}

void LoadingScreen::OnDestroy() {
  isLoading = false;
  // A screen that goes before it let the sounds go (its scene replaced in the
  // same frame) must not leave every effect of the game silent.
  if (holdingSounds_) Audio::SoundManager::SetAllowSounds(true);
}

// Loads behind a new loading screen, or uncovered where the template is missing.
void LoadingScreen::LoadSceneCovered(const std::string& sceneName) {
  if (!sw::SceneManager::IsRegistered(sceneName)) {
    sw::Log::Error("brask error: no scene named '{}' to load", sceneName);
    return;
  }
  if (sw::Prefabs::Has(TEMPLATE_NAME)) {
    if (LoadingScreen* loading = Create()) {
      loading->LoadScene(sceneName);
      return;
    }
  }
  sw::Tweens::KillAll();
  sw::SceneManager::LoadScene(sceneName);
}

}  // namespace sprig
