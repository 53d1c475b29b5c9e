// sprigwells-server over loopback: score posts and gets from 16 concurrent
// clients (requests per second and latency percentiles), and the download of a
// puzzle bundle from the content tree. The server runs in this process on a free port.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/Server.h"

namespace {

using sprig::server::Server;
using sprig::server::ServerOptions;

// Measures the HTTP server end to end by running it inside this process and calling it through
// loopback sockets. Both benchmarks reach it through SharedServer, so one server and one data
// folder serve every run. The score benchmark registers its guests first, then times rounds in
// which one thread per guest sends its requests, and finally pools the latencies of those threads.
// The bundle benchmark needs no guest and downloads over a single connection.
constexpr int kClients = 16;
constexpr int kRequestsPerClient = 50;

Server& SharedServer() {
  // The static is built on the first call and lives until the process ends. Both benchmarks call
  // this before their timed loops, so starting the server is not measured. Port 0 lets the system
  // pick a free port, which callers must then ask Port() for.
  static std::unique_ptr<Server> server = [] {
    const auto data =
        std::filesystem::temp_directory_path() / ("sw-server-bench-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left under the same id by an earlier run is cleared
    // first.
    std::filesystem::remove_all(data);
    ServerOptions o;
    o.port = 0;
    o.dataDir = data;
    o.limits.guest = {1000, 60};
    auto s = std::make_unique<Server>(o);
    // Start() reports failure as a non-empty text.
    if (const auto error = s->Start(); !error.empty()) {
      fprintf(stderr, "server_bench: %s\n", error.c_str());
      std::exit(1);
    }
    return s;
  }();
  return *server;
}

struct Player {
  std::unique_ptr<httplib::Client> http;
  std::string uid;
  httplib::Headers auth;
};

// Registers a guest and keeps the token from the JWT response header as the Bearer header of later
// requests. Without a 201 reply uid stays empty, which is what the caller tests for.
Player NewPlayer(int port) {
  Player p;
  p.http = std::make_unique<httplib::Client>("127.0.0.1", port);
  p.http->set_keep_alive(true);
  // Without this, small requests could be held back by the socket's batching and the latencies
  // would show that delay.
  p.http->set_tcp_nodelay(true);
  auto r = p.http->Post("/api/v1/guest_user", "{}", "application/json");
  if (r && r->status == 201) {
    p.uid = nlohmann::json::parse(r->body)["data"]["attributes"]["uid"];
    p.auth = {{"Authorization", "Bearer " + r->get_header_value("JWT")}};
  }
  return p;
}

// state.range(0): 0 posts, 1 gets.
void BM_Scores16Clients(benchmark::State& state) {
  Server& server = SharedServer();
  const bool gets = state.range(0) == 1;
  std::vector<Player> players;
  for (int i = 0; i < kClients; ++i) {
    players.push_back(NewPlayer(server.Port()));
    if (players.back().uid.empty()) {
      state.SkipWithError("no guest account");
      return;
    }
    // Scores to read back: a catalogue's worth of puzzles.
    for (int id = 1; id <= 30 && gets; ++id) {
      const std::string body =
          R"({"data":{"type":"scores","attributes":{"gameId":")" + std::to_string(id) + R"(","value":3}}})";
      players.back().http->Post("/api/v1/users/" + players.back().uid + "/scores.json", players.back().auth,
                                body, "application/json");
    }
  }
  std::vector<std::vector<double>> latencies(kClients);
  std::int64_t failures = 0;
  std::mutex failuresMutex;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      // c is captured by value because the loop changes it while the threads run. The rest is
      // captured by reference, which holds because the threads are joined within the same
      // iteration.
      threads.emplace_back([&, c] {
        Player& p = players[static_cast<std::size_t>(c)];
        const std::string path = "/api/v1/users/" + p.uid + "/scores.json";
        int failed = 0;
        for (int i = 0; i < kRequestsPerClient; ++i) {
          const auto start = std::chrono::steady_clock::now();
          // Posts cycle through 40 ids and 3 values: i = 0 sends id 1 with value 1, and i = 40
          // sends id 1 again with value 2.
          httplib::Result r = gets ? p.http->Get(path, p.auth)
                                   : p.http->Post(path, p.auth,
                                                  R"({"data":{"type":"scores","attributes":{"gameId":")" +
                                                      std::to_string(i % 40 + 1) + R"(","value":)" +
                                                      std::to_string(i % 3 + 1) + "}}}",
                                                  "application/json");
          // No lock is needed, as a thread writes only the vector at its own index.
          latencies[static_cast<std::size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
          if (!r || r->status >= 400) ++failed;
        }
        // Failures are counted locally and added once per thread, so the lock stays out of the
        // timed requests.
        std::lock_guard lock(failuresMutex);
        failures += failed;
      });
    }
    for (auto& t : threads) t.join();
  }
  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto percentile = [&](double p) {
    // Takes the sample at the rounded-down rank. One round gives 16 * 50 = 800 samples, so p99 is
    // index 791 (0.99 * 799 = 791.01).
    return all.empty() ? 0.0 : all[static_cast<std::size_t>(p * (all.size() - 1))];
  };
  state.counters["requests_per_s"] =
      benchmark::Counter(static_cast<double>(all.size()), benchmark::Counter::kIsRate);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["failed"] = static_cast<double>(failures);
  state.SetLabel(gets ? "GET scores" : "POST score");
}
// The main thread mostly sleeps in join, so rates and run length must follow real time, not its
// CPU time.
BENCHMARK(BM_Scores16Clients)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DownloadPuzzleBundle(benchmark::State& state) {
  Server& server = SharedServer();
  httplib::Client http("127.0.0.1", server.Port());
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  const std::string path = "/ios/puzzles/puzzle00001";
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto r = http.Get(path);
    if (!r || r->status != 200) {
      state.SkipWithError("the bundle is not served: build the content first (target sw_content)");
      return;
    }
    bytes += r->body.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // The mean body size per download; the max keeps the divisor above zero.
  state.counters["bundle_bytes"] = static_cast<double>(bytes / std::max<std::size_t>(1, state.iterations()));
}
BENCHMARK(BM_DownloadPuzzleBundle)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
