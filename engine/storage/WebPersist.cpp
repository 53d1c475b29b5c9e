#include "engine/storage/WebPersist.h"

#include <emscripten.h>

namespace sw {

void RequestWebPersist() {
  // NOLINTNEXTLINE: the page's function, set by its shell.
  EM_ASM({
    if (Module.swRequestPersist) Module.swRequestPersist();
  });
}

}  // namespace sw
