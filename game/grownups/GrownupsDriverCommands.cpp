// The grown-ups' corner's driver command: a check that nothing was opened
// outside the game (the parental gate's e2e runs).

#include "engine/device/Device.h"
#include "engine/driver/Driver.h"
#include "game/foundation/AppServices.h"
#include "game/grownups/GrownupsScenes.h"

namespace sprig {

void RegisterGrownupsDriverCommands() {
  sw::Driver::RegisterCommand(
      "expect-no-opened-url", {sw::ArgSpec{"PREFIX"}},
      "no web address starting with PREFIX was opened (\"\": none at all)",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        if (!AppServices::Device().WasUrlOpened(c.Text(0))) return sw::Status::Ok();
        return sw::MakeError("a web address starting with '" + c.Text(0) + "' was opened");
      });
}

}  // namespace sprig
