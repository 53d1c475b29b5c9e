// A test-only content server for e2e runs: serves a folder over HTTP on a
// free loopback port, slowly enough that a download shows its progress, writes
// a game configuration whose content-server addresses point at it, and runs
// the program given after "--" while it serves. Exits with the program's status.
//
//   e2e_content_server ROOT CONFIG_IN CONFIG_OUT -- PROGRAM ARGS...
//
// ROOT is the content server tree the build makes (build/<preset>/server).

#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A path of plain segments under the root, or empty.
fs::path Resolve(const fs::path& root, const std::string& target) {
  if (target.empty() || target[0] != '/') return {};
  fs::path out = root;
  std::stringstream in(target.substr(1));
  std::string segment;
  while (std::getline(in, segment, '/')) {
    if (segment.empty() || segment == "." || segment == "..") return {};
    for (char c : segment) {
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return {};
    }
    out /= segment;
  }
  return fs::is_regular_file(out) ? out : fs::path();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") {
    std::fprintf(stderr, "usage: e2e_content_server ROOT CONFIG_IN CONFIG_OUT -- PROGRAM ARGS...\n");
    return 2;
  }
  const fs::path root = argv[1];
  httplib::Server server;
  server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    const fs::path file = Resolve(root, request.path);
    if (file.empty()) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    auto bytes = std::make_shared<std::string>();
    std::ifstream in(file, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    // In steps of 64 KB, about 4 MB a second: slow enough that the bar shows, quick
    // enough that the game's frames (faster than real time when headless) never see a stall.
    response.set_content_provider(bytes->size(), "application/octet-stream",
                                  [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                    const size_t chunk = std::min<size_t>(length, 64 * 1024);
                                    std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                    sink.write(bytes->data() + offset, chunk);
                                    return true;
                                  });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fprintf(stderr, "e2e_content_server: cannot listen\n");
    return 2;
  }
  std::thread serving([&] { server.listen_after_bind(); });

  nlohmann::json config = nlohmann::json::object();
  if (std::ifstream in(argv[2]); in) config = nlohmann::json::parse(in, nullptr, false);
  if (!config.is_object()) config = nlohmann::json::object();
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  config["PROD_AWS_S3"] = base;
  config["DEV_AWS_S3"] = base + "test-content/";
  config["CONNECTION_CHECK_URL"] = base + "content.json";
  std::ofstream(argv[3]) << config.dump(1);

  pid_t child = fork();
  if (child == 0) {
    execv(argv[5], argv + 5);
    std::perror("e2e_content_server: exec");
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  server.stop();
  serving.join();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
