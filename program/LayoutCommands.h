#pragma once
// A driver check of the screens' layout: every text shown fits its own box
// and stays inside the shape it is drawn on (docs/driver.md, "Layout").

namespace sw {

void RegisterLayoutDriverCommands();

}  // namespace sw
