/*
 * Switches and dropdowns all end in `ViewPotrait` or `ViewLandscape`, which set the roots and the
 * orientation and hand the mode to the preferences manager. The first frame applies what is
 * stored, or matches the roots to the screen when nothing is, and then takes the first look that
 * later updates compare against. Once a mode is stored, a turn of the screen no longer swaps the
 * roots.
 */
#include "shell/orient_toggle.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

using platform::Orientation;

void orient_toggle::ViewPotrait() {
  app().screen().set_orientation(Orientation::portrait);
  potrait_orien->set_active(true);
  landscape_orien->set_active(false);
  PlayerPrefsManager::instance(app())->SetLayout(1);
}

void orient_toggle::ViewLandscape() {
  landscape_orien->set_active(true);
  potrait_orien->set_active(false);
  app().screen().set_orientation(Orientation::landscape_left);
  PlayerPrefsManager::instance(app())->SetLayout(0);
}

void orient_toggle::OnSwitch(bool) {
  potrait->set_is_on(true);
  landscapetext->set_text("landscape");
  potraittext->set_text("landcape");
  ViewPotrait();
}

void orient_toggle::OnSwitch2(bool) {
  landscape->set_is_on(false);
  landscapetext->set_text("potrait");
  potraittext->set_text("potrait");
  ViewLandscape();
}

void orient_toggle::change() {
  // On means portrait for this switch too, despite its name: off leads through `OnSwitch2` to
  // `ViewLandscape` and mode 0. The bool passed along is ignored.
  if (landscape->is_on())
    OnSwitch(true);
  else
    OnSwitch2(false);
}

void orient_toggle::change2() {
  if (potrait->is_on())
    OnSwitch(true);
  else
    OnSwitch2(false);
}

// Setting the other dropdown notifies it only when its index changes, so the exchange ends with
// one more run of the other handler, which finds the pair equal.
void orient_toggle::ChangeLayOutForLandscap() {
  const int from = Landscap->value();
  app().log().info(std::to_string(from) + " - " + std::to_string(Portrait->value()));
  // Moving this dropdown from 0 to 1 sets `Portrait` to 1; the other handler then sets `Landscap`
  // to the 1 it already has, so no further notification follows and both runs choose portrait.
  if (from != 0) {
    Portrait->set_value(1);
    ViewPotrait();
  } else {
    Portrait->set_value(0);
    ViewLandscape();
    PlayerPrefsManager::instance(app())->SetLayout(0);
  }
}

void orient_toggle::ChangeLayoutPortrait() {
  const int from = Portrait->value();
  app().log().info(std::to_string(from));
  if (from != 0) {
    Landscap->set_value(1);
    ViewPotrait();
  } else {
    Landscap->set_value(0);
    ViewLandscape();
  }
}

void orient_toggle::on_first_frame() {
  apply_stored_mode();
  copies_.see_screen(app());
}

void orient_toggle::apply_stored_mode() {
  platform::App& a = app();
  // Returns with the roots as the scene gives them. With the key gone, they follow the screen from
  // its next turn until a mode is chosen.
  if (deletAll) {
    a.prefs().delete_all();
    return;
  }
  // A missing key is kept apart from a stored 0, which would turn the screen to landscape.
  if (!a.prefs().has_key("Landscap")) {
    LayoutCopies::show_copy_of_screen(a, *potrait_orien, *landscape_orien);
    return;
  }
  const int mode = PlayerPrefsManager::instance(a)->GetLayout();
  a.log().info(std::to_string(mode));
  // A stored number other than 0 or 1 matches neither branch and leaves roots, dropdowns and
  // orientation untouched.
  if (mode == 1) {
    potrait_orien->set_active(true);
    landscape_orien->set_active(false);
    if (platform::Dropdown* d = Portrait.try_get()) d->set_value(1);
    a.screen().set_orientation(Orientation::portrait);
  } else if (mode == 0) {
    landscape_orien->set_active(true);
    potrait_orien->set_active(false);
    if (platform::Dropdown* d = Landscap.try_get()) d->set_value(0);
    a.screen().set_orientation(Orientation::landscape_left);
  }
}

void orient_toggle::on_update() { copies_.follow_screen(app(), *potrait_orien, *landscape_orien); }

namespace {
const platform::Registration<orient_toggle> registration("orient_toggle", [](auto& t) {
  t.field("landscape", &orient_toggle::landscape);
  t.field("potrait", &orient_toggle::potrait);
  t.field("landscapetext", &orient_toggle::landscapetext);
  t.field("potraittext", &orient_toggle::potraittext);
  t.field("potrait_orien", &orient_toggle::potrait_orien);
  t.field("landscape_orien", &orient_toggle::landscape_orien);
  t.field("deletAll", &orient_toggle::deletAll);
  t.field("Landscap", &orient_toggle::Landscap);
  t.field("Portrait", &orient_toggle::Portrait);
  t.handler("ViewPotrait", &orient_toggle::ViewPotrait);
  t.handler("ViewLandscape", &orient_toggle::ViewLandscape);
  t.handler("OnSwitch", &orient_toggle::OnSwitch);
  t.handler("OnSwitch2", &orient_toggle::OnSwitch2);
  t.handler("change", &orient_toggle::change);
  t.handler("change2", &orient_toggle::change2);
  t.handler("ChangeLayOutForLandscap", &orient_toggle::ChangeLayOutForLandscap);
  t.handler("ChangeLayoutPortrait", &orient_toggle::ChangeLayoutPortrait);
});
}  // namespace
