// sprigwells-server: the reference backend and content server (docs/server.md).

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "server/Options.h"
#include "server/Server.h"

int main(int argc, char** argv) {
  using namespace sprig::server;
  std::string error;
  const auto parsed = ParseOptions({argv + 1, argv + argc}, &error);
  if (!parsed) {
    std::cerr << "sprigwells-server: " << error << "\n" << UsageText();
    return 2;
  }
  if (parsed->help) {
    std::cout << UsageText();
    return 0;
  }
  // SIGINT and SIGTERM end the server cleanly: they are taken by sigwait below,
  // on this thread, and every worker thread inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  ServerOptions options = parsed->options;
  // The secret may come from the environment (a secret store's usual way in), never the command
  // line, where every user of the machine could read it.
  if (const char* secret = std::getenv("SPRIGWELLS_TOKEN_SECRET"); secret && *secret)
    options.tokenSecretHex = secret;
  Server server(options);
  if (const auto problem = server.Start(); !problem.empty()) {
    std::cerr << "sprigwells-server: " << problem << "\n";
    return 1;
  }
  std::cout << "listening on " << server.ListenUrl() << std::endl;
  if (const auto page = server.PageUrl(); !page.empty()) std::cout << "page at " << page << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}
