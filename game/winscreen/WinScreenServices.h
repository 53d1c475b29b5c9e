#pragma once
// The win screen's texts and sounds go through these two functions: every text
// the player sees is a localization key, every effect a named sound.

#include <string>
#include <string_view>

namespace sprig::WinScreenServices {

std::string Text(std::string_view key);
void PlaySound(std::string_view name);

}  // namespace sprig::WinScreenServices
