#pragma once
// The one way the game leaves itself for a web or store page: every button
// meant for parents that opens an address outside the game (the store page
// of the forced update, and later support, terms, tips, store and promotion
// pages) calls OpenOutwardAddress. This is where the parental gate goes in
// front of all of them at once; until then the address is opened directly.
//
// `caller` names who asks ("force_update" ...), the name the gate will know
// the caller by; it is logged with the address. Only http:, https: and mailto:
// addresses open (the device refuses others); the result says whether it opened.
//
//   OpenOutwardAddress(EndPoints::GetStoreUrl(), "force_update");

#include <string_view>

#include "engine/core/Result.h"

namespace sprig {

sw::Status OpenOutwardAddress(std::string_view url, std::string_view caller);

}  // namespace sprig
