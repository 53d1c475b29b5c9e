#pragma once
// A picture that says a popup's message without words, for a child who cannot
// read yet (the words stay, for the parent): a cloud with an arrow for "this
// comes from the internet", a pulled plug for "no connection".
//
//   ShowPopupPicture(picture, "noInternet");   // shows icon_offline, or hides the image

#include <string_view>

namespace sw {
class Image;
}  // namespace sw

namespace sprig {

// The UI picture for a message key, or "" when the message has none.
std::string_view PopupPictureFor(std::string_view messageKey);

// Shows the message's picture in `image` and returns true; hides the image and
// returns false when the message has no picture (or the package lacks it).
bool ShowPopupPicture(sw::Image* image, std::string_view messageKey);

}  // namespace sprig
