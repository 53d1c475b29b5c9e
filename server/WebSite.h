#pragma once
// The browser build's site under /web/ (sprigwells-server --web DIR), served
// as a static host should serve it (docs/web.md):
//   - a file with a .gz beside it goes as those bytes with Content-Encoding:
//     gzip to a browser that takes gzip (the wasm still as application/wasm,
//     so that it compiles while it arrives);
//   - everything under app/ is named by its content: cached for a year,
//     immutable; everything else is revalidated (no-cache) by its ETag;
//   - a test site (--web-test DIR) lies over the site: its files win, and
//     only a server started with it serves the test page and the scripts.

#include <filesystem>
#include <functional>
#include <string>

namespace sprig::server {

class Router;

struct WebSiteOptions {
  std::filesystem::path site;
  std::filesystem::path testSite;  // empty: none
  // The page's config.json: this server's addresses.
  std::function<std::string()> configuration;
};

void RegisterWebSite(Router& routes, WebSiteOptions options);

// The strong validator of a file as served: its size and modification time.
std::string WebFileTag(const std::filesystem::path& file);

}  // namespace sprig::server
