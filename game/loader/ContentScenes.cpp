/*
 * Builds the download popup's scene in code and registers the builder under
 * DownloadPopupController::SCENE_NAME, the name the controller loads by. Registration therefore
 * has to come before the first download is opened. The builder lays out a dimmed layer, a panel
 * and a progress bar, then adds the controller that drives the bar.
 */
#include "game/loader/ContentScenes.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/furniture/MenuArt.h"
#include "game/loader/DownloadPopupController.h"
#include "game/localization/LocalizableLabel.h"

namespace sprig {
namespace {

using namespace MenuArt;

// Over the loading screen (sorting order 100) that the loader keeps up meanwhile.
constexpr int kDownloadPopupSortingOrder = 110;

void BuildDownloadPopup(sw::Scene&) {
  sw::Object* root = CanvasRoot("DownloadPopup", kDownloadPopupSortingOrder);
  Stretched("DarkLayer", root)->AddComponent<sw::Image>()->SetColor(sw::Color(0.08f, 0.1f, 0.2f, 0.55f));
  sw::Object* panel = Rect("Panel", root, {0.5f, 0.5f}, {0, 0}, {900, 620});
  Picture(panel, "panel", {110, 110, 110, 110});
  sw::Object* title = Rect("Title", panel, {0.5f, 1}, {0, -170}, {760, 130});
  // The text given here is a localization key; LocalizableLabel reads it from this same object
  // when it wakes.
  Label(title, "downloadPopupTitle", 72, kTitleInk, true);
  title->AddComponent<LocalizableLabel>();
  sw::Object* badge = Rect("DownloadIcon", panel, {0.5f, 0.5f}, {0, 10}, {150, 150});
  Picture(badge, "download_badge")->raycastTarget = false;

  // The bar: a track with a fill that grows from the left.
  sw::Object* bar = Rect("ProgressBar", panel, {0.5f, 0}, {0, 150}, {700, 70});
  Picture(bar, "progress_track", {28, 28, 28, 28})->raycastTarget = false;
  sw::Object* fillArea = Stretched("FillArea", bar);
  sw::Object* fill = Stretched("Fill", fillArea);
  Picture(fill, "progress_fill", {28, 28, 28, 28})->raycastTarget = false;
  auto* slider = bar->AddComponent<sw::Slider>();
  slider->SetFillRect(fill);
  // The bar only shows progress: the controller sets its value, and the player cannot drag it.
  slider->SetInteractable(false);
  slider->SetTransition(sw::Selectable::Transition::None);

  auto* popup = root->AddComponent<DownloadPopupController>();
  // The controller checks this reference before each use, so the download itself does not depend
  // on the bar.
  popup->progressBar = slider;
}

}  // namespace

void RegisterDownloadPopupScene() {
  sw::SceneManager::RegisterScene(std::string(DownloadPopupController::SCENE_NAME), BuildDownloadPopup);
}

void RegisterContentScenes() {
  RegisterDownloadPopupScene();
}

}  // namespace sprig
