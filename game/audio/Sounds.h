#pragma once
// The game's sound vocabulary: every effect is addressed by one of these names
// (clip names in each scene's AudioContainer and files of the package's Audio
// folder). The star sounds are built when played: "Star" + 1, 2 or 3.

#include <string>
#include <string_view>

namespace sprig::Audio {

struct Sounds {
  static constexpr std::string_view BackButton = "Back Button";
  static constexpr std::string_view NavigationButton = "Nav Buttons";
  static constexpr std::string_view ClosingSound = "Closing Sound";
  static constexpr std::string_view ArrowSwipe = "Arrow Swipe";
  static constexpr std::string_view ParentGateFail = "Parent Gate Fail";
  static constexpr std::string_view CategoryUnlock = "Puzzle Race Reveal";
  static constexpr std::string_view WinScreen = "Puzzle Race Reveal";
  static constexpr std::string_view PuzzleClick = "Puzzle Click";
  static constexpr std::string_view TapSuccess = "Tap Success";
  static constexpr std::string_view FinalTapSuccess = "Final Tap Success";
  static constexpr std::string_view HintButton = "Hint Button";
  // A soft "not yet" for a tap on a locked page.
  static constexpr std::string_view LockedPage = "Locked Page";

  // "Star1", "Star2", "Star3" for the first, second and third star.
  static std::string Star(int number) { return "Star" + std::to_string(number); }
};

}  // namespace sprig::Audio
