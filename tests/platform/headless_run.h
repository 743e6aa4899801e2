#pragma once
// One headless run in this process, with what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "platform/runner/headless.h"

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = platform::run_headless(args, out, err);
  return {status, out.str(), err.str()};
}
