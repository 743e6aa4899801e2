#pragma once
// The desktop trainer: `rescue-ar [flags]` runs the app in a window (docs/runner.md).

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

// Exit status: 0 when the window was closed (or the frames given ran), 2 for bad arguments, 1
// when something cannot be used (no display, a bad scene or room file).
int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace platform
