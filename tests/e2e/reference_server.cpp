// Runs the program against the reference server (sprigwells-server's library)
// for e2e scripts: serves the build's content tree on a free loopback port with
// the server options given, writes the game's configuration for it, runs the
// program given after "--" while it serves, and exits with the program's status.
//
//   e2e_reference_server CONTENT DATA CONFIG_OUT [--daily FILE] [--remote-config FILE] -- PROGRAM ARGS...
//
// DATA keeps the server's accounts between the runs of one script (its .second).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "server/Server.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: e2e_reference_server CONTENT DATA CONFIG_OUT [OPTIONS] -- PROGRAM ARGS...\n");
    return 2;
  }
  sprig::server::ServerOptions options;
  options.port = 0;
  options.contentDir = argv[1];
  options.dataDir = argv[2];
  options.gameConfigFile = argv[3];
  options.threads = 8;
  int i = 4;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return 2;
    if (option == "--daily") {
      options.dailyFile = argv[++i];
    } else if (option == "--remote-config") {
      options.remoteConfigFile = argv[++i];
    } else {
      std::fprintf(stderr, "e2e_reference_server: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (i + 1 >= argc) return 2;
  sprig::server::Server server(options);
  if (const std::string error = server.Start(); !error.empty()) {
    std::fprintf(stderr, "e2e_reference_server: %s\n", error.c_str());
    return 2;
  }
  pid_t child = fork();
  if (child == 0) {
    execv(argv[i + 1], argv + i + 1);
    std::perror("e2e_reference_server: exec");
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  server.Stop();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
