#pragma once
// Browser build only (HttpClientFetch.cpp): folders of the page's file system
// whose files are served beside the page. A file:// request for a file of such
// a folder that is not on the page's file system is fetched from the page's
// origin instead:
//
//   sw::ServeFolderOverHttp("/package", "package/");
//   // file:///package/StarterPack/Puzzles/puzzle00001 -> GET package/StarterPack/Puzzles/puzzle00001

#include <string>

namespace sw {

void ServeFolderOverHttp(std::string folder, std::string urlBase);

}  // namespace sw
