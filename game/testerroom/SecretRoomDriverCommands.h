#pragma once
// Driver commands for the documents folder and the credential store, used by
// the secret room's end-to-end scripts (documented in docs/driver.md).

namespace sprig {

void RegisterSecretRoomDriverCommands();

}  // namespace sprig
