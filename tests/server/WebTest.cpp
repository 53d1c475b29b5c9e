// sprigwells-server --web: the browser build's site on the same origin as the API.
#include "tests/server/ServerFixture.h"

namespace sprig::server::testing {
namespace {

TEST_P(ServerTest, ServesTheWebSiteAndItsConfigurationUnderWeb) {
  const auto site = root_ / "site";
  WriteText(site / "index.html", "<!doctype html><title>Sprigwells</title>");
  WriteText(site / "package/StarterPack/Puzzles/puzzle00001", "starter bundle");
  WriteText(site / "sprigwells.wasm", "wasm bytes");
  WriteText(site / "sprigwells.js", std::string(4096, ';'));
  Start([&](ServerOptions& o) { o.webDir = site; });
  EXPECT_EQ(server_->PageUrl(), server_->PublicUrl() + "/web/");

  auto c = Client();
  auto page = c.Get("/web/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>Sprigwells</title>");
  auto bundle = c.Get("/web/package/StarterPack/Puzzles/puzzle00001");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->body, "starter bundle");
  // The browser compiles the wasm while it downloads only when it comes as application/wasm;
  // the script comes as it is, not compressed anew for every request (a slow start).
  const struct {
    const char* path;
    const char* type;
  } types[] = {{"/web/sprigwells.wasm", "application/wasm"},
               {"/web/sprigwells.js", "application/javascript; charset=utf-8"}};
  for (const auto& t : types) {
    auto r = c.Get(t.path, {{"Accept-Encoding", "br, gzip"}});
    ASSERT_TRUE(r) << t.path;
    EXPECT_EQ(r->get_header_value("Content-Type"), t.type) << t.path;
    EXPECT_EQ(r->get_header_value("Content-Encoding"), "") << t.path;
  }
  // The page's configuration names this server, like --game-config.
  auto config = c.Get("/web/config.json");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->status, 200);
  EXPECT_EQ(Json::parse(config->body), Json::parse(server_->GameConfiguration()));
  // Nothing outside the site folder, and the API is still there.
  WriteText(root_ / "secret.txt", "not for the page");
  for (const char* path : {"/web/../secret.txt", "/web/%2e%2e/secret.txt", "/web/nothing-here"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_NE(r->body, "not for the page") << path;
    EXPECT_NE(r->status, 200) << path;
  }
  auto api = c.Get("/content.json");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->status, 200);
}

TEST_P(ServerTest, WithoutWebNothingIsServedThereAndABadFolderIsRefused) {
  auto r = Client().Get("/web/config.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(server_->PageUrl(), "");

  server_.reset();
  ServerOptions o;
  o.port = 0;
  o.dataDir = root_ / "data";
  o.contentDir = root_ / "content";
  o.webDir = root_ / "no-site";
  Server bad(o);
  EXPECT_NE(bad.Start().find("has no index.html"), std::string::npos);
}

}  // namespace
}  // namespace sprig::server::testing
