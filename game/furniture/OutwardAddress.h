#pragma once
// The one way the game leaves itself for a web, store or mail address: every
// button meant for parents that opens an address outside the game (support,
// information and tips, store, privacy and terms, promotion pages, the store
// page of the forced update) calls OpenOutwardAddress, and nothing else in the
// game opens an address.
//
// It opens nothing unless the parental gate has just been passed for that
// action: `caller` is the asking place's readable name (the one its
// ParentGateDelegate gives the gate, "settings", "terms_of_service_link" ...),
// and the gate's pass for that name is taken (one address per pass, within
// ParentGateManager::PASS_LIFETIME seconds). Without one the address is
// refused with a logged "brask error:" line. Only http:, https: and mailto:
// addresses open (the device refuses others); the result says whether it opened.
//
//   void OnParentGateSuccess() override { OpenOutwardAddress(url, GetReadableName()); }

#include <string_view>

#include "engine/core/Result.h"

namespace sprig {

sw::Status OpenOutwardAddress(std::string_view url, std::string_view caller);

}  // namespace sprig
