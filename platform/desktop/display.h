#pragma once
// The display the window opens on. SDL's video driver is chosen from the environment rather than
// left to SDL's own probing, so that a failure says what is wrong (no display named, or one named
// that cannot be reached) and no driver is tried that nobody asked for: probing Wayland without
// XDG_RUNTIME_DIR writes an error of its own to stderr.

#include "platform/core/failure.h"

namespace platform {

// There is no display for the window; the message says why.
class NoDisplay : public Failure {
 public:
  using Failure::Failure;
};

// Starts SDL's video: with the driver SDL_VIDEODRIVER names when it is set; else on the X display
// DISPLAY names, then on the Wayland display WAYLAND_DISPLAY names. Throws NoDisplay.
void open_display();

}  // namespace platform
