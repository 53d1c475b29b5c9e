#pragma once
// The one-at-a-time alert: a dimmed screen with a panel, a message and a close
// button, made from the template "AlertDialog" (registered by
// RegisterMenuFurnitureScenes()). While an alert is open, further requests are
// dropped; closing it (or its scene going away) lets the next one show.
//
//   AlertDialog::CreateLocalizedDialog("noInternet");

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Object;
}

namespace sprig {

class AlertDialog : public sw::Component {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "AlertDialog";
  // The text object inside the dialog's panel that shows the message.
  static constexpr std::string_view MESSAGE_OBJECT = "ErrorMessage";
  // The message's picture (PopupPicture.h), above the words, which move down for it.
  static constexpr std::string_view PICTURE_OBJECT = "ErrorPicture";
  static constexpr float MESSAGE_TOP = -110, MESSAGE_TOP_UNDER_PICTURE = -270;

  const char* kind() const override { return "AlertDialog"; }

  // CreateDialog with the localized text of `key`.
  static void CreateLocalizedDialog(std::string_view key);
  // Unless an alert is open: makes one from the template at the origin with
  // `message` in its ErrorMessage text, and remembers it.
  static void CreateDialog(std::string_view message);
  static bool IsOpen();
  // The open alert's scene object, or null.
  static sw::Object* instance();

  // The close button: plays "Closing Sound" and destroys the alert.
  void CloseButtonCallback();

  // The dimming layer behind the panel.
  sw::Ref<sw::Object> darkLayer;

 protected:
  void OnDestroy() override;
};

}  // namespace sprig
