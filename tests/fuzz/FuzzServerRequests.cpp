// The reference server's request bodies and queries: the fuzz input is sent
// over loopback to one of its endpoints (chosen by the first byte), with and
// without a guest's token, to a server that runs in this process so that its
// handlers are instrumented. The server must answer every request (any status)
// and never crash or stop answering.

#include <httplib.h>

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/Server.h"

namespace {

struct Endpoint {
  const char* method;
  const char* path;
};

constexpr Endpoint kEndpoints[] = {
    {"POST", "/api/v1/guest_user"},
    {"PUT", "/api/v1/guest_user/upgrade"},
    {"POST", "/api/v1/user/session"},
    {"GET", "/api/v1/user/session"},
    {"POST", "/api/v1/user/session/refresh"},
    {"POST", "/api/v1/user/passwords"},
    {"PUT", "/api/v1/user/passwords"},
    {"POST", "/api/v1/users/email"},
    {"GET", "/api/v1/daily_challenges/current.json?date="},
    {"GET", "/api/v1/users/"},  // + the guest's uid (bit 0x40) or one from the input, then /scores.json
};

struct World {
  std::unique_ptr<sprig::server::Server> server;
  std::unique_ptr<httplib::Client> client;
  std::string token;
  std::string uid;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    char folder[] = "/tmp/sw-fuzz-server-XXXXXX";
    if (!mkdtemp(folder)) {
      std::perror("mkdtemp");
      std::abort();
    }
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "content");
    sprig::server::ServerOptions options;
    options.port = 0;
    options.dataDir = root / "data";
    options.contentDir = root / "content";
    options.threads = 2;
    // Fast password hashing and no rate limits: the fuzzer sends thousands of requests.
    options.limits.passwordCost = {1, 8 * 1024};
    const sprig::server::RateLimit open{1 << 30, 60};
    options.limits.login = options.limits.registration = options.limits.passwordReset = open;
    options.limits.guest = options.limits.email = open;
    options.limits.maxFailedLogins = 1 << 30;
    w->server = std::make_unique<sprig::server::Server>(options);
    if (const std::string error = w->server->Start(); !error.empty()) {
      std::fprintf(stderr, "the server does not start: %s\n", error.c_str());
      std::abort();
    }
    w->client = std::make_unique<httplib::Client>("127.0.0.1", w->server->Port());
    w->client->set_keep_alive(true);
    w->client->set_tcp_nodelay(true);
    auto guest = w->client->Post("/api/v1/guest_user", R"({"data":{"type":"guest_user","attributes":{}}})",
                                 "application/json");
    if (!guest || guest->status != 201) {
      std::fprintf(stderr, "no guest user: %s\n",
                   guest ? guest->body.c_str() : httplib::to_string(guest.error()).c_str());
      std::abort();
    }
    w->token = guest->get_header_value("JWT");
    const auto at = guest->body.find("\"uid\":\"");
    if (at != std::string::npos) w->uid = guest->body.substr(at + 7, guest->body.find('"', at + 7) - at - 7);
    return w;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  World& w = TheWorld();
  const uint8_t selector = data[0];
  const Endpoint& endpoint = kEndpoints[selector % std::size(kEndpoints)];
  const bool authorised = (selector & 0x80) != 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  httplib::Headers headers;
  if (authorised) headers.emplace("Authorization", "Bearer " + w.token);

  std::string path = endpoint.path;
  const std::string method = endpoint.method;
  if (path.ends_with("date=")) {
    path += httplib::detail::encode_query_param(body.substr(0, 200));
  } else if (path == "/api/v1/users/") {
    path +=
        (selector & 0x40 ? w.uid : httplib::detail::encode_query_param(body.substr(0, 60))) + "/scores.json";
  }
  // Scores are read or, with bit 0x20, posted.
  const bool scores = path.starts_with("/api/v1/users/") && path.ends_with("/scores.json");
  const auto send = [&]() -> httplib::Result {
    if (method == "GET" && !(scores && (selector & 0x20))) return w.client->Get(path, headers);
    if (method == "POST" || scores) return w.client->Post(path, headers, body, "application/json");
    return w.client->Put(path, headers, body, "application/json");
  };
  httplib::Result result = send();
  // Every request gets an answer; the server keeps answering.
  if (!result) {
    std::fprintf(stderr, "no answer to %s %s: %s\n", method.c_str(), path.c_str(),
                 httplib::to_string(result.error()).c_str());
    std::abort();
  }
  return 0;
}
