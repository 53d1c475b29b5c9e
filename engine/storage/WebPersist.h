#pragma once
// Browser build only: the data folder lives in memory, mirrored to the
// browser's IndexedDB (IDBFS). Every store save, file write and deletion asks
// for a mirror; the page coalesces the requests that come close together and
// writes them out shortly after (see the page's swRequestPersist).

namespace sw {

void RequestWebPersist();

}  // namespace sw
