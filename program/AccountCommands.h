#pragma once
// Driver commands that log in through the game's API client, as the login
// screen does, for e2e runs that check what a logged-in run leaves behind.

namespace sw {

void RegisterAccountDriverCommands();

}  // namespace sw
