#pragma once
// The two layout copies of a screen (a portrait root and a landscape root) while no layout mode is
// stored ("Landscap"): the copy shown is the one that matches the screen as it is turned, and it
// follows the screen when the screen turns (the user turned the phone while the app has set no
// orientation, or a test turned the screen). Nothing is stored and nothing is turned for it.
// `orient_toggle` and the intro's `introscript` show their copies so.

#include <optional>

#include "platform/core/app.h"
#include "platform/core/node.h"

class LayoutCopies {
 public:
  // Shows the copy that matches the screen as it is turned, the other one hidden.
  static void show_copy_of_screen(platform::App& app, platform::Node& portrait, platform::Node& landscape);
  // Remembers how the screen is turned (on the first frame, after the layout is applied).
  void see_screen(const platform::App& app);
  // Once a frame: when the screen has turned since it was last seen and no layout mode is stored,
  // shows the copy that matches it. Nothing before the screen was first seen.
  void follow_screen(platform::App& app, platform::Node& portrait, platform::Node& landscape);

 private:
  std::optional<bool> seen_landscape_;
};
