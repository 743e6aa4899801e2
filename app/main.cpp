// rescue-ar: the trainer. `--headless` runs it without a window (docs/runner.md).

#include <iostream>
#include <string>
#include <vector>

#include "platform/runner/headless.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headless = false;
  std::erase_if(args, [&](const std::string& a) { return a == "--headless" ? (headless = true) : false; });
  if (headless) return platform::run_headless(args, std::cout, std::cerr);
  std::cerr << "rescue-ar: this build has no window yet; run it with --headless\n";
  return 2;
}
