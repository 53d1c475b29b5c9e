#pragma once
// The bundler tool's commands, callable from tests:
//   bundler build <folder> <recipe.json | -> <out> [--name NAME]
//   bundler inspect <bundle>
//   bundler manifest <out> <bundle>...
// Returns the process exit code: 0 done, 1 failed (message on `err`), 2 bad usage.
// docs/bundle-format.md describes the recipe and the folder convention.

#include <ostream>
#include <span>
#include <string>

namespace sw::bundler {

int RunBundler(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sw::bundler
