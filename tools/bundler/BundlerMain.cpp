/*
 * Passes the arguments, without the program name, to RunBundler and returns its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/bundler/BundlerCli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sw::bundler::RunBundler(args, std::cout, std::cerr);
}
