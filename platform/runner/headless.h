#pragma once
// The headless runner: `rescue-ar --headless [flags]` (flags in docs/runner.md). The command line
// is the platform's; no behaviour of the app reads it.

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

// Exit status: 0 when the run completed (even if hooks failed and were logged), 2 for bad
// arguments, 1 for an input file or folder that cannot be used.
int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace platform
