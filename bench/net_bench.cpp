// The HTTP client's cost on the frame: Poll() with nothing to do, Poll() while
// many requests wait for a silent server, and receiving a large body (read
// from a file:// address, so the numbers measure the client, not a network).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace {

// A loopback socket that accepts connections (through the kernel's backlog)
// and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 512) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  bool ok() const { return port_ != 0; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

void BM_PollIdle(benchmark::State& state) {
  sw::HttpClient client;
  for (auto _ : state) client.Poll();
}
BENCHMARK(BM_PollIdle);

void BM_PollWhileRequestsWait(benchmark::State& state) {
  SilentServer server;
  if (!server.ok()) {
    state.SkipWithError("no loopback socket");
    return;
  }
  sw::HttpClient client;
  std::vector<std::shared_ptr<sw::HttpRequest>> requests;
  for (int64_t i = 0; i < state.range(0); ++i) requests.push_back(client.Get(server.Url()));
  // Let every request connect and send before measuring.
  for (int i = 0; i < 20; ++i) {
    client.Poll();
    client.WaitForActivity(std::chrono::milliseconds(5));
  }
  for (auto _ : state) client.Poll();
  state.counters["pending"] = static_cast<double>(client.PendingCount());
}
BENCHMARK(BM_PollWhileRequestsWait)->Arg(1)->Arg(16)->Arg(64);

void BM_ReceiveLargeBody(benchmark::State& state) {
  const auto path =
      std::filesystem::temp_directory_path() / ("sw_net_bench_" + std::to_string(getpid()) + ".bin");
  const std::string bytes(static_cast<size_t>(state.range(0)), 'b');
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  sw::HttpClient client;
  for (auto _ : state) {
    auto request = client.Get("file://" + path.string());
    while (!request->IsDone()) client.Poll();  // a file never waits: each Poll() reads
    if (!request->Succeeded()) state.SkipWithError(request->Error().c_str());
    benchmark::DoNotOptimize(request->Body().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReceiveLargeBody)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
