// The puzzle definition document ("sw.json") of a downloaded bundle, read in
// both the strict and the lenient mode.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/board/ExerciseDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool lenient : {false, true}) {
    auto definition = sprig::SprigwellsUtils::GetExerciseDefinitionFromJson(text, lenient);
    if (definition.ok()) {
      for (const auto& object : definition.value().hiddenObjects) {
        (void)object.TrimSpaces();
        (void)object.GetLabel();
      }
    }
  }
  return 0;
}
