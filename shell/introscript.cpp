/*
 * Puts the stored layout mode on the two roots and the screen, then loads scene 1 after
 * `wait_time` seconds. The first frame works in a fixed order: the mode, the first look at the
 * screen, the start of the wait. Each update hands both roots to `copies_`, which can swap them
 * while the wait runs.
 */
#include "shell/introscript.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

void introscript::on_first_frame() {
  if (app().prefs().has_key("Landscap")) {
    if (PlayerPrefsManager* manager = PlayerPrefsManager::instance(app()).try_get()) {
      app().log().info(std::to_string(manager->GetLayout()));
      apply_layout(manager->GetLayout());
    } else {
      // Without a manager in the start scene the stored mode still counts: the user chose it.
      const int mode = app().prefs().get_int("Landscap", 0);
      app().log().warning("The start scene has no PlayerPrefsManager; the layout mode " + std::to_string(mode) +
                          " is read from the store");
      apply_layout(mode);
    }
  }
  // Without this first look `follow_screen` would return early on every update and never swap the
  // roots.
  copies_.see_screen(app());
  start_sequence("wait_and_load", wait_and_load());
}

void introscript::on_update() { copies_.follow_screen(app(), *potrait_orien, *landscape_orien); }

// Only 1 means portrait; 0 and any other number, say 7, take the landscape branch.
void introscript::apply_layout(int mode) {
  if (mode == 1) {
    potrait_orien->set_active(true);
    landscape_orien->set_active(false);
    app().screen().set_orientation(platform::Orientation::portrait);
  } else {
    landscape_orien->set_active(true);
    potrait_orien->set_active(false);
    app().screen().set_orientation(platform::Orientation::landscape_left);
  }
}

platform::Sequence introscript::wait_and_load() {
  co_await platform::wait_seconds(wait_time);
  app().scenes().load(1);
}

namespace {
const platform::Registration<introscript> registration("introscript", [](auto& t) {
  t.field("wait_time", &introscript::wait_time);
  t.field("landscape_orien", &introscript::landscape_orien);
  t.field("potrait_orien", &introscript::potrait_orien);
});
}  // namespace
