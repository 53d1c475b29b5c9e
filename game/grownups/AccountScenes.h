#pragma once
// The account scenes and the e-mail popup's template:
//   scene    "_Scenes/Login"     LoginController with its password-reset popup
//   scene    "_Scenes/Register"  RegisterController
//   template "EmailPopup"        EmailPopup (EmailPopup::Create)

namespace sprig {

void RegisterAccountScenes();

}  // namespace sprig
