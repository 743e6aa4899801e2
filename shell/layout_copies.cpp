/*
 * Compares the screen's turn with the one last seen and swaps the two roots only on a difference.
 */
#include "shell/layout_copies.h"

void LayoutCopies::show_copy_of_screen(platform::App& app, platform::Node& portrait, platform::Node& landscape) {
  const bool wide = app.screen().landscape();
  landscape.set_active(wide);
  portrait.set_active(!wide);
}

void LayoutCopies::see_screen(const platform::App& app) { seen_landscape_ = app.screen().landscape(); }

void LayoutCopies::follow_screen(platform::App& app, platform::Node& portrait, platform::Node& landscape) {
  if (!seen_landscape_) return;
  const bool wide = app.screen().landscape();
  if (wide == *seen_landscape_) return;
  // Noted even when a mode is stored, so an old turn is not acted on if the key is deleted later.
  seen_landscape_ = wide;
  if (!app.prefs().has_key("Landscap")) show_copy_of_screen(app, portrait, landscape);
}
