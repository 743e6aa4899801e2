#pragma once
// The headless runner: `rescue-ar --headless [flags]` (flags in docs/runner.md, scripts and state
// dumps in docs/scripts.md). The command line is the platform's; no behaviour of the app reads it.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RenderBackend;

// Exit status: 0 when the run completed (even if hooks failed and were logged), 2 for bad
// arguments, 1 for an input file or folder that cannot be used (or an output that cannot be
// written, or a script step that cannot play, or a data folder that another app uses), 3 when an
// expect of the script failed, 4 when values of the run were not saved (1 wins over 4, 4 over 3).
int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same with another renderer than the offscreen one; it may throw Failure, as the offscreen
// one does when no OpenGL context can be made.
using RendererFactory = std::function<std::unique_ptr<RenderBackend>()>;
int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const RendererFactory& make_renderer);

}  // namespace platform
