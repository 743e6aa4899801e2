// rescue-ar: the trainer, in a window, or with --headless without one (docs/runner.md).

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/runner/headless.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto headless = std::find(args.begin(), args.end(), "--headless");
  if (headless == args.end()) return platform::run_desktop(args, std::cout, std::cerr);
  args.erase(headless);
  return platform::run_headless(args, std::cout, std::cerr);
}
