/*
 * Gives test scripts four commands to prepare and check the documents folder and the credential
 * store. The put and set commands write, the expect commands compare, and each handler reports its
 * outcome as a Status whose error text says what went wrong. Arguments are read by position, in
 * the order of the ArgSpec list.
 */
#include "game/testerroom/SecretRoomDriverCommands.h"

#include "engine/driver/Driver.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "game/foundation/AppServices.h"

namespace sprig {

void RegisterSecretRoomDriverCommands() {
  using sw::ArgSpec;
  sw::Driver::RegisterCommand(
      "put-document", {ArgSpec{"NAME"}, ArgSpec{"TEXT"}},
      "write a file directly inside the documents folder, as a finished download would",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        auto path = AppServices::Folders().DocumentPath(c.Text(0));
        // A name that DocumentPath refuses ends the command with its error, before anything is
        // written.
        if (!path) return sw::MakeError(path.error());
        return sw::files::WriteFileAtomic(*path, c.Text(1));
      });
  sw::Driver::RegisterCommand(
      "expect-document", {ArgSpec{"NAME"}, ArgSpec{"STATE"}},
      "a plain file NAME is present or absent directly inside the documents folder",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        // Checked first because the comparison below treats every word other than "present" as
        // absent, so a misspelt state could pass.
        if (c.Text(1) != "present" && c.Text(1) != "absent")
          return sw::MakeError("expect-document wants present or absent, not '" + c.Text(1) + "'");
        auto path = AppServices::Folders().DocumentPath(c.Text(0));
        if (!path) return sw::MakeError(path.error());
        const bool present = sw::files::FileExists(*path);
        // Both sides are booleans: an existing file with the state "absent" compares true with
        // false and falls through to the "holds" error.
        if (present == (c.Text(1) == "present")) return sw::Status::Ok();
        return sw::MakeError("the documents folder " + std::string(present ? "holds" : "lacks") + " '" +
                             c.Text(0) + "'");
      });
  sw::Driver::RegisterCommand("set-credential", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
                              "store a value in the credential store (to set a session up)",
                              [](sw::Driver&, const sw::ScriptCommand& c) {
                                return sw::CredentialStore::Shared().Set(c.Text(0), c.Text(1));
                              });
  sw::Driver::RegisterCommand(
      "expect-credential", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}}, "the credential store holds VALUE under KEY",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        // The result has two layers: the outer one fails when the store could not be read, the
        // inner one is empty when nothing lies under the key. That is why the value is
        // dereferenced twice.
        auto value = sw::CredentialStore::Shared().Get(c.Text(0));
        if (!value) return sw::MakeError(value.error());
        // The value is a secret: a failure names the key only.
        if (value->has_value() && **value == c.Text(1)) return sw::Status::Ok();
        return sw::MakeError("the credential store holds " +
                             std::string(value->has_value() ? "another value" : "nothing") + " under '" +
                             c.Text(0) + "'");
      });
}

}  // namespace sprig
