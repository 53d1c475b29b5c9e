/*
 * Shows at most one alert at a time, tracked by a single reference. CreateLocalizedDialog builds
 * through CreateDialog, then fetches the new object through instance() to fit the picture and move
 * the words. The reference is dropped both by the close button and on destruction, and either lets
 * the next request through.
 */
#include "game/furniture/AlertDialog.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/furniture/PopupPicture.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

sw::Ref<sw::Object>& Instance() {
  static sw::Ref<sw::Object> instance;
  return instance;
}

// Searches depth first and never tests the root itself; the first match wins, and a null root
// gives null, which covers a dialog that could not be made.
sw::Object* FindDescendant(sw::Object* root, std::string_view name) {
  if (!root) return nullptr;
  for (size_t i = 0; i < root->childCount(); ++i) {
    sw::Object* child = root->child(i);
    if (child->name() == name) return child;
    if (sw::Object* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void AlertDialog::CreateLocalizedDialog(std::string_view key) {
  if (IsOpen()) return;
  CreateDialog(LocalizationHelper::GetLocalizedString(key));
  sw::Object* dialog = instance();
  sw::Object* pictureObject = FindDescendant(dialog, PICTURE_OBJECT);
  const bool shown =
      ShowPopupPicture(pictureObject ? pictureObject->GetComponent<sw::Image>() : nullptr, key);
  if (sw::Object* label = FindDescendant(dialog, MESSAGE_OBJECT)) {
    auto& t = label->transform();
    t.SetOffsetMax({t.offsetMax().x, shown ? MESSAGE_TOP_UNDER_PICTURE : MESSAGE_TOP});
  }
  // The panel grows by the picture's room, so the words keep theirs.
  if (sw::Object* panel = shown && pictureObject ? pictureObject->parent() : nullptr) {
    // -110 less -270 gives 160 more height, the same distance by which the top of the words was
    // lowered.
    const sw::Vec2 size = panel->transform().sizeDelta();
    panel->transform().SetSizeDelta({size.x, size.y + (MESSAGE_TOP - MESSAGE_TOP_UNDER_PICTURE)});
  }
}

void AlertDialog::CreateDialog(std::string_view message) {
  if (IsOpen()) return;
  sw::Object* dialog = sw::Prefabs::Instantiate(TEMPLATE_NAME);
  if (!dialog) {
    sw::Log::Error("brask error: the alert template \"{}\" is not registered", TEMPLATE_NAME);
    return;
  }
  dialog->transform().SetPosition({0, 0, 0});
  sw::Object* label = FindDescendant(dialog, MESSAGE_OBJECT);
  if (sw::Text* text = label ? label->GetComponent<sw::Text>() : nullptr) {
    text->SetText(message);
  } else {
    sw::Log::Error("brask error: the alert has no text object \"{}\"", MESSAGE_OBJECT);
  }
  Instance() = dialog;
}

bool AlertDialog::IsOpen() {
  sw::Object* open = Instance().get();
  // An alert already marked for destruction counts as closed, so a new one need not wait for it to
  // go.
  return open != nullptr && !open->isDestroyPending();
}

sw::Object* AlertDialog::instance() {
  return IsOpen() ? Instance().get() : nullptr;
}

void AlertDialog::CloseButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  if (Instance().get() == object()) Instance().reset();
  sw::Object::Destroy(object());
}

void AlertDialog::OnDestroy() {
  // Compared first because a newer alert may hold the reference by the time this one is destroyed.
  if (Instance().get() == object()) Instance().reset();
}

}  // namespace sprig
