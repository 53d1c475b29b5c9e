#pragma once
// Implemented by every screen whose actions are meant for parents (web and
// store pages, registration, logout, the parents' page, updates): the parental
// gate tells it that the action may proceed.

#include <string>

namespace sprig {

class ParentGateDelegate {
 public:
  virtual ~ParentGateDelegate() = default;
  // A plausible adult's year was entered: the action may proceed.
  virtual void OnParentGateSuccess() = 0;
  // Part of the interface; the gate does not call it (a closed gate simply lets nothing happen).
  virtual void OnParentGateClosed() = 0;
  // A short name of the asking place ("settings", "main_menu", "terms_of_service_link" ...);
  // the outward-address opener knows the caller by it.
  virtual std::string GetReadableName() = 0;
};

}  // namespace sprig
