#pragma once
// The generic popup: a small scene ("_Scenes/GenericPopup") added on top of the
// current one, with a title, a message and a button, all given as localization
// keys. A landscape popup is turned by -90 degrees, like a landscape puzzle.
// Either button closes it.
//
// A popup closes its own copy of the scene and nothing else, and a request for
// a popup (the same title and message) that is open or opening already is
// dropped, so an impatient second tap never stacks a twin over it.
//
//   GenericPopupController::Open("genericErrorTitle", "noInternet", "", 1000, 1000, Orientation::PORTRAIT);

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/Orientation.h"

namespace sw {
class Image;
class Object;
class Text;
}  // namespace sw

namespace sprig {

class GenericPopupController : public sw::Component {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/GenericPopup";

  const char* kind() const override { return "GenericPopupController"; }

  // Keeps the six values and adds the popup scene on top of the current one. An
  // empty button key keeps the button's own text ("OK"). Returns false (and opens
  // nothing) when the same popup is open or opening.
  static bool Open(std::string titleKey, std::string messageKey, std::string ctaKey, int32_t width,
                   int32_t height, Orientation orientation);

  // The close button: "Closing Sound", then the popup goes.
  void CloseButtonCallback();
  // The button: "Nav Buttons", then the popup goes. It does nothing else.
  void CtaButtonCallback();
  // How many popups are open or opening.
  static size_t OpenCount();

  sw::Ref<sw::Object> rect;  // the panel
  sw::Ref<sw::Text> title, message, cta;
  // The message's picture (PopupPicture.h) between the title and the words;
  // with one the words move down to make room.
  sw::Ref<sw::Image> picture;
  static constexpr float MESSAGE_TOP = -290, MESSAGE_TOP_UNDER_PICTURE = -470;

  static inline std::string titleLocalizationKey;
  static inline std::string messageLocalizationKey;
  static inline std::string ctaLocalizationKey;
  static inline int32_t _width = 1000;
  static inline int32_t _height = 1000;
  static inline Orientation _orientation = Orientation::PORTRAIT;

  // The values this copy shows (each copy takes those of its own request).
  struct Request {
    std::string titleKey, messageKey, ctaKey;
    int32_t width = 1000, height = 1000;
    Orientation orientation = Orientation::PORTRAIT;
  };
  const Request& shown() const { return shown_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Close();
  Request shown_;
  bool closing_ = false;
};

}  // namespace sprig
