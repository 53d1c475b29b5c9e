// sprigwells-server --web: the browser build's site on the same origin as the API,
// served compressed, cached by name and revalidated by tag.
#include <set>

#include "tests/server/ServerFixture.h"

namespace sprig::server::testing {
namespace {

// Puts a small site folder on disk and checks over HTTP how a server answers for it under /web/:
// which form of a file goes out, with which headers, what gets 404 and what a change on disk does.
// SetUp only writes files; each test on this fixture then calls Start with a callback that sets
// the folders, and sends its requests through Raw. The file bodies are short and distinct, so a
// body tells which file answered. The last test stays on the plain ServerTest and covers a server
// without a site and two refused configurations.
class WebSiteTest : public ServerTest {
 protected:
  void SetUp() override {
    // The base goes first: site_ and the files below hang off root_, which belongs to it.
    ServerTest::SetUp();
    site_ = root_ / "site";
    WriteText(site_ / "index.html", "<!doctype html><title>Sprigwells</title>");
    // Plain text, not real gzip data: the body alone shows that the .gz file was sent, and as it
    // stands on disk.
    WriteText(site_ / "index.html.gz", "gzipped page");
    WriteText(site_ / "package/StarterPack/Puzzles/puzzle00001", "starter bundle");
    // The space in the name makes the request carry %20, so the path has to be decoded before the
    // file is found.
    WriteText(site_ / "package/Voices/en/alarm clock.ogg", "a voice");
    WriteText(site_ / "app/sprigwells.0123456789abcdef.wasm", "wasm bytes");
    WriteText(site_ / "app/sprigwells.0123456789abcdef.wasm.gz", "gzipped wasm");
    // Large and repetitive but without a .gz beside it: it must go out with no Content-Encoding
    // even to a client that takes gzip.
    WriteText(site_ / "app/sprigwells.0123456789abcdef.js", std::string(4096, ';'));
    WriteText(site_ / "sw.js", "self.addEventListener('fetch', () => {});");
    // Lies one level above site_, where the "../" requests would land if they could leave the
    // folder.
    WriteText(root_ / "secret.txt", "not for the page");
  }

  httplib::Client Raw() {
    auto c = Client();
    // The bodies marked gzip here are not valid gzip, so a client that unpacked them would fail
    // instead of showing the bytes sent.
    c.set_decompress(false);
    return c;
  }

  std::filesystem::path site_;
};

TEST_F(WebSiteTest, ServesTheSiteCompressedWhereItCanWithTheTypesTheBrowserNeeds) {
  Start([&](ServerOptions& o) { o.webDir = site_; });
  EXPECT_EQ(server_->PageUrl(), server_->PublicUrl() + "/web/");
  auto c = Raw();
  // The gzip form goes to a browser that takes it, with the original's type:
  // the wasm compiles while it arrives only as application/wasm.
  const struct {
    const char* path;
    // An empty string sends no Accept-Encoding header at all.
    const char* acceptEncoding;
    // Null leaves the body uncompared; the script case checks only status and headers.
    const char* body;
    const char* type;
    const char* encoding;
  } cases[] = {
      {"/web/", "gzip, deflate, br", "gzipped page", "text/html; charset=utf-8", "gzip"},
      {"/web/index.html", "br", "<!doctype html><title>Sprigwells</title>", "text/html; charset=utf-8", ""},
      {"/web/index.html", "gzip;q=0, deflate", "<!doctype html><title>Sprigwells</title>",
       "text/html; charset=utf-8", ""},
      {"/web/app/sprigwells.0123456789abcdef.wasm", "gzip", "gzipped wasm", "application/wasm", "gzip"},
      {"/web/app/sprigwells.0123456789abcdef.wasm", "", "wasm bytes", "application/wasm", ""},
      {"/web/app/sprigwells.0123456789abcdef.js", "gzip", nullptr, "application/javascript; charset=utf-8",
       ""},
      {"/web/package/StarterPack/Puzzles/puzzle00001", "gzip", "starter bundle", "application/octet-stream",
       ""},
      {"/web/package/Voices/en/alarm%20clock.ogg", "gzip", "a voice", "audio/ogg", ""},
  };
  for (const auto& t : cases) {
    httplib::Headers headers;
    if (*t.acceptEncoding) headers.emplace("Accept-Encoding", t.acceptEncoding);
    auto r = c.Get(t.path, headers);
    ASSERT_TRUE(r) << t.path;
    EXPECT_EQ(r->status, 200) << t.path << " " << t.acceptEncoding;
    if (t.body) {
      EXPECT_EQ(r->body, t.body) << t.path << " " << t.acceptEncoding;
    }
    EXPECT_EQ(r->get_header_value("Content-Type"), t.type) << t.path;
    EXPECT_EQ(r->get_header_value("Content-Encoding"), t.encoding) << t.path << " " << t.acceptEncoding;
    // A missing header and an empty one both read as "", so the count is what proves that an
    // uncompressed answer has no such header.
    EXPECT_EQ(r->get_header_value_count("Content-Encoding"), *t.encoding ? 1u : 0u) << t.path;
  }
  // The page's configuration names this server, like --game-config.
  auto config = c.Get("/web/config.json");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->status, 200);
  // Compared as parsed JSON, so key order and spacing do not matter.
  EXPECT_EQ(Json::parse(config->body), Json::parse(server_->GameConfiguration()));
  // Nothing outside the site folder, no compressed form by its own name, and the API is still there.
  for (const char* path : {"/web/../secret.txt", "/web/%2e%2e/secret.txt", "/web/package/../../secret.txt",
                           "/web/nothing-here", "/web/index.html.gz", "/web/package", "/web/package/"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_NE(r->body, "not for the page") << path;
    // The same 404 covers a way out of the folder, a missing file, a folder with or without its
    // slash, and a .gz file that does exist on disk.
    EXPECT_EQ(r->status, 404) << path;
  }
  auto api = c.Get("/content.json");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->status, 200);
}

TEST_F(WebSiteTest, FilesNamedByTheirContentAreKeptAndTheRestIsRevalidatedByTag) {
  Start([&](ServerOptions& o) { o.webDir = site_; });
  auto c = Raw();
  const struct {
    const char* path;
    const char* acceptEncoding;
    const char* cacheControl;
  } cases[] = {
      {"/web/", "gzip", "no-cache"},
      {"/web/", "", "no-cache"},
      {"/web/sw.js", "", "no-cache"},
      {"/web/package/StarterPack/Puzzles/puzzle00001", "", "no-cache"},
      {"/web/app/sprigwells.0123456789abcdef.wasm", "gzip", "public, max-age=31536000, immutable"},
  };
  // The first two cases ask for the same page and differ only in encoding; one tag for both would
  // leave four tags for five cases.
  std::set<std::string> tags;
  for (const auto& t : cases) {
    httplib::Headers headers;
    if (*t.acceptEncoding) headers.emplace("Accept-Encoding", t.acceptEncoding);
    auto first = c.Get(t.path, headers);
    ASSERT_TRUE(first) << t.path;
    EXPECT_EQ(first->get_header_value("Cache-Control"), t.cacheControl) << t.path;
    const std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty()) << t.path;
    tags.insert(tag);
    // For the tag "abc" this sends "other", W/"abc", so a 304 needs the whole list searched and
    // the weak mark ignored.
    headers.emplace("If-None-Match", "\"other\", W/" + tag);
    auto again = c.Get(t.path, headers);
    ASSERT_TRUE(again) << t.path;
    EXPECT_EQ(again->status, 304) << t.path << " " << t.acceptEncoding;
    EXPECT_EQ(again->body, "") << t.path;
  }
  // The page and its gzip form are told apart by their tags.
  EXPECT_EQ(tags.size(), std::size(cases));
  // A changed page has a new tag: the old one no longer answers 304.
  auto before = c.Get("/web/index.html");
  ASSERT_TRUE(before);
  // Written while the server runs, so the new tag must come without a restart.
  WriteText(site_ / "index.html", "<!doctype html><title>Sprigwells, a new build</title>");
  auto after = c.Get("/web/index.html", {{"If-None-Match", before->get_header_value("ETag")}});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
  EXPECT_EQ(after->body, "<!doctype html><title>Sprigwells, a new build</title>");
}

TEST_F(WebSiteTest, OnlyAServerStartedForTestsServesTheTestPageAndTheScripts) {
  const auto testSite = root_ / "test-site";
  WriteText(testSite / "index.html", "<!doctype html><title>Sprigwells, the test page</title>");
  WriteText(testSite / "scripts/puzzle_play.script", "tap Play");
  for (const bool forTests : {false, true}) {
    Start([&](ServerOptions& o) {
      o.webDir = site_;
      // webDir is set in both rounds; the test folder is laid over the site and does not replace
      // it.
      if (forTests) o.webTestDir = testSite;
    });
    auto c = Raw();
    auto page = c.Get("/web/");
    auto script = c.Get("/web/scripts/puzzle_play.script");
    auto bundle = c.Get("/web/package/StarterPack/Puzzles/puzzle00001");
    ASSERT_TRUE(page && script && bundle);
    // Both folders have an index.html, and the test site's wins.
    EXPECT_EQ(page->body, forTests ? "<!doctype html><title>Sprigwells, the test page</title>"
                                   : "<!doctype html><title>Sprigwells</title>");
    EXPECT_EQ(script->status, forTests ? 200 : 404);
    EXPECT_EQ(bundle->body, "starter bundle") << "the site is still under the test site";
  }
}

TEST_F(WebSiteTest, ANewBuildIsPutInPlaceByTurningTheSitesLink) {
  const auto other = root_ / "site-b";
  WriteText(other / "index.html", "<!doctype html><title>Sprigwells, build B</title>");
  const auto link = root_ / "current";
  std::filesystem::create_directory_symlink(site_, link);
  // The server gets the link, not its target; had it resolved the link once at the start, the
  // second request would still show the old build.
  Start([&](ServerOptions& o) { o.webDir = link; });
  auto c = Raw();
  auto a = c.Get("/web/index.html");
  const auto turned = root_ / "current.new";
  std::filesystem::create_directory_symlink(other, turned);
  // Renaming over the link replaces the link itself in one step, so the path is never missing and
  // the old folder stays untouched.
  std::filesystem::rename(turned, link);
  auto b = c.Get("/web/index.html");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->body, "<!doctype html><title>Sprigwells</title>");
  EXPECT_EQ(b->body, "<!doctype html><title>Sprigwells, build B</title>");
  // A file that only the old build had is gone with it.
  auto gone = c.Get("/web/package/StarterPack/Puzzles/puzzle00001");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 404);
}

TEST_P(ServerTest, WithoutWebNothingIsServedThereAndABadFolderIsRefused) {
  auto r = Client().Get("/web/config.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(server_->PageUrl(), "");

  server_.reset();
  ServerOptions o;
  // Port 0 lets the system pick a free port.
  o.port = 0;
  o.dataDir = root_ / "data";
  o.contentDir = root_ / "content";
  // This folder is never created, so there is no index.html to find.
  o.webDir = root_ / "no-site";
  Server bad(o);
  // Start reports failure as text; an empty result would give npos and fail here.
  EXPECT_NE(bad.Start().find("has no index.html"), std::string::npos);
  o.webDir.clear();
  // This test does not create test-site either, so the expected message shows that the missing
  // option is reported ahead of the missing folder.
  o.webTestDir = root_ / "test-site";
  Server alone(o);
  EXPECT_NE(alone.Start().find("--web-test wants --web"), std::string::npos);
}

}  // namespace
}  // namespace sprig::server::testing
