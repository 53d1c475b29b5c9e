/*
 * Runs a table of addresses through IsWebUrl, which must accept http and https in either letter
 * case, and only with a usable host after the slashes.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(IsWebUrl, AcceptsOnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765/ios/puzzle1", true},
      {"https://content.example/a?b=c", true},
      {"HTTPS://Content.Example/", true},
      {"http://host", true},
      {"file:///etc/passwd", false},
      {"FILE:///tmp/x", false},
      {"ftp://host/x", false},
      {"gopher://host/", false},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"https://?x", false},
      {"http://ho st/", false},
      {"http://host\\evil/", false},
      {"//host/path", false},
      {"/abs/path", false},
      {"ios/puzzle1", false},
      {"", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebUrl(c.url), c.web) << c.url;
  }
}

}  // namespace
}  // namespace sw
