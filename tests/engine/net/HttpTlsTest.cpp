// The client verifies certificates and host names: a server whose authority
// is not trusted, or whose certificate names another host, is refused.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/net/HttpClient.h"
#include "tests/engine/net/LoopbackServer.h"

namespace sw {
namespace {

const std::string kTlsDir = std::string(SW_SOURCE_DIR) + "/tests/engine/net/tls/";

class HttpTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both spellings are set because libcurl reads either, and a proxy named in the environment
    // would otherwise take these loopback requests.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // A certificate or key that fails to load ends the set-up here, before a server thread exists.
    ASSERT_TRUE(server_.server().is_valid()) << "test certificate or key did not load";
    server_.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("over tls", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    // The client goes first, so it no longer exists when Stop() joins the server thread.
    client_.reset();
    server_.Stop();
  }

  std::shared_ptr<HttpRequest> Fetch(const std::string& host, bool trustTestAuthority) {
    auto r = client_->Send({.url = server_.Url("/hello", "https", host),
                            .caCertificatesFile = trustTestAuthority ? kTlsDir + "ca.pem" : ""});
    EXPECT_TRUE(test::PollUntilDone(*client_, r));
    return r;
  }

  std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>();
  test::LoopbackServer server_{std::make_unique<httplib::SSLServer>((kTlsDir + "server.pem").c_str(),
                                                                    (kTlsDir + "server.key").c_str())};
};

TEST_F(HttpTlsTest, TrustedCertificateForTheRightHostSucceeds) {
  auto r = Fetch("localhost", true);
  ASSERT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->StatusCode(), 200);
  EXPECT_EQ(r->Text(), "over tls");
}

TEST_F(HttpTlsTest, UntrustedAuthorityOrWrongHostIsRefused) {
  struct Case {
    const char* what;
    const char* host;
    bool trustTestAuthority;
  };
  // Each row changes one thing from the passing test above, the authority or the host, so a
  // refusal has a single cause.
  const Case cases[] = {
      {"authority not trusted", "localhost", false},
      {"certificate names another host", "127.0.0.1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Fetch(c.host, c.trustTestAuthority);
    EXPECT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Succeeded());
    // Matching libcurl's text for a failed peer check tells this refusal from a lost connection or
    // a timeout.
    EXPECT_EQ(r->Error(), "SSL peer certificate or SSH remote key was not OK");
    EXPECT_TRUE(r->Body().empty());
  }
}

}  // namespace
}  // namespace sw
