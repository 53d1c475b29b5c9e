#pragma once
// The menu's driver commands (docs/driver.md, "The menu"):
//   show-category N, tap-thumbnail ID, expect-thumbnail ID KEY VALUE,
//   expect-file NAME, expect-no-file NAME.

namespace sprig {

void RegisterMenuDriverCommands();

}  // namespace sprig
