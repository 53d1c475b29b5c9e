#pragma once
// "_Scenes/DevCarousel": a small developer scene that shows the carousel and
// the drag pass-through until the menu screens that host them exist. At the
// top a carousel of five cards turns by its arrows or a sideways swipe; below
// it, the page snapper "WorldsMainMenu" holds three pages, each a vertical
// list whose items pass sideways drags to the snapper and upright ones to
// their list.

namespace sprig {

inline constexpr const char* kDevCarouselScene = "_Scenes/DevCarousel";

void RegisterDevCarouselScene();

}  // namespace sprig
