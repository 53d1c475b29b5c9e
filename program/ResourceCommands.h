#pragma once
// Driver commands that look at what the process holds: peak memory and open
// files, for soak runs (docs/driver.md, docs/reliability.md).

namespace sw {

void RegisterResourceDriverCommands();

}  // namespace sw
