#pragma once
// Driver checks of the menu's banners, the daily challenge, the monthly puzzle,
// the season and the category buttons (docs/driver.md, "Banners and daily challenges").

namespace sprig {

void RegisterBannerDriverCommands();

}  // namespace sprig
