/*
 * Starts SDL's video with a driver chosen from the environment. A driver named in SDL_VIDEODRIVER
 * is the sole candidate; otherwise X11 is tried before Wayland, each if its variable is set, and
 * the first that starts ends the search. When those attempts fail, their reasons are joined into
 * one NoDisplay message.
 */
#include "platform/desktop/display.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one count as the same.
  return value ? value : "";
}

// The reason SDL gives, or "" once the driver runs.
std::string start_video(const char* driver) {
  // SDL reads the hint during SDL_Init, so it has to be set first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return "";
  const std::string why = SDL_GetError();
  // An empty string means success to the caller, so a failure without a text needs words of its
  // own.
  return why.empty() ? "no reason given" : why;
}

std::string cannot_reach(const std::string& display, const char* variable, const std::string& why) {
  return "the display '" + display + "' (" + variable + ") cannot be reached: " + why;
}

}  // namespace

void open_display() {
  if (const std::string driver = environment("SDL_VIDEODRIVER"); !driver.empty()) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw NoDisplay("no display for the window: the video driver '" + driver + "' (SDL_VIDEODRIVER) does not start: " +
                      SDL_GetError());
    return;
  }
  const std::string x11 = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty())
    throw NoDisplay("no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  std::vector<std::string> failed;
  if (!x11.empty()) {
    const std::string why = start_video("x11");
    if (why.empty()) return;
    failed.push_back(cannot_reach(x11, "DISPLAY", why));
  }
  if (!wayland.empty()) {
    // A display name that is not a path is a socket in the runtime folder.
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    // A name such as wayland-0 needs an absolute XDG_RUNTIME_DIR to be found in; a display given
    // as an absolute path does not.
    if (wayland.front() != '/' && (runtime.empty() || runtime.front() != '/')) {
      failed.push_back(cannot_reach(wayland, "WAYLAND_DISPLAY", "its socket is looked for in XDG_RUNTIME_DIR, which is not set"));
    } else {
      const std::string why = start_video("wayland");
      if (why.empty()) return;
      failed.push_back(cannot_reach(wayland, "WAYLAND_DISPLAY", why));
    }
  }
  std::string message = "the window cannot open: ";
  for (std::size_t i = 0; i < failed.size(); ++i) message += (i ? "; " : "") + failed[i];
  throw NoDisplay(message);
}

}  // namespace platform
