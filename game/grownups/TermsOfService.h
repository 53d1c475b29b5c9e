#pragma once
// Support pieces for grown-ups.
//
// TermsOfService: a link button to the privacy and terms page. Offline it
// shows the "noInternet" alert and does not open the gate; online it opens
// the parental gate, and only a pass opens the page.
//
// ParentPageController: the parents' page ("_Scenes/ParentPage", opened by the
// menu after the gate). Its back button and the back key return to the menu;
// its settings button opens the settings screen over it.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sprig {

class TermsOfService : public sw::Component, public ParentGateDelegate {
 public:
  const char* kind() const override { return "TermsOfService"; }

  void TermsOfServiceCallback();
  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "terms_of_service_link"; }
};

class ParentPageController : public sw::Component {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/ParentPage";

  const char* kind() const override { return "ParentPageController"; }

  void BackButtonCallback();
  void SettingsButtonCallback();

 protected:
  void Update() override;

 private:
  bool leaving_ = false;
};

}  // namespace sprig
