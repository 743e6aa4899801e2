/*
 * Moves the tutorial's hints forward on button presses and rebuilds them from saved flags. The
 * constant tables describe each chain as rows of member pointers, so the same helpers serve all
 * four chains: a handler picks rows by index, and the helper stores the step's flag, looks at the
 * following step's flag and switches node arrays on or off. Progress is read and written through
 * the preferences manager, and this class keeps no copy of it. on_first_frame() replays the stored
 * flags through restore(), so what a handler stores decides which hints come back later.
 */
#include "progress/checktutorial.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

using platform::Node;
using PPM = PlayerPrefsManager;
using Step = checktutorial::Step;

namespace {

// The chains, each in its own order (the house chain: human before next).
const Step kSingle[] = {
    {&checktutorial::place_button, &PPM::Place, &PPM::GetPlace, &PPM::SetPlace, nullptr},
    {&checktutorial::reset_button, &PPM::Reset, &PPM::GetReset, &PPM::SetReset, "GetReset "},
    {&checktutorial::next_button, &PPM::Next, &PPM::GetNext, &PPM::SetNext, nullptr},
    {&checktutorial::select_car, &PPM::select_car, &PPM::Getselect_car, &PPM::Setselect_car, "Getselect_car : "},
};
const Step kWall[] = {
    {&checktutorial::wall_place_button, &PPM::wall_Place, &PPM::Getwall_Place, &PPM::Setwall_Place, nullptr},
    {&checktutorial::wall_reset_button, &PPM::wall_Reset, &PPM::Getwall_Reset, &PPM::Setwall_Reset, "Getwall_Reset "},
    {&checktutorial::wall_next_button, &PPM::wall_Next, &PPM::Getwall_Next, &PPM::Setwall_Next, nullptr},
    {&checktutorial::wall_select_car, &PPM::wall_select_car, &PPM::Getwall_select_car, &PPM::Setwall_select_car,
     "Getwall_select_car : "},
};
const Step kDouble[] = {
    {&checktutorial::double_place_button, &PPM::double_Place, &PPM::Getdouble_Place, &PPM::Setdouble_Place, nullptr},
    {&checktutorial::double_reset_button, &PPM::double_Reset, &PPM::Getdouble_Reset, &PPM::Setdouble_Reset,
     "Getdouble_Reset "},
    {&checktutorial::double_next_button, &PPM::double_Next, &PPM::Getdouble_Next, &PPM::Setdouble_Next, nullptr},
    {&checktutorial::double_select_car, &PPM::double_select_car, &PPM::Getdouble_select_car,
     &PPM::Setdouble_select_car, "Getdouble_select_car : "},
};
const Step kHouse[] = {
    {&checktutorial::house_place_button, &PPM::house_Place, &PPM::Gethouse_Place, &PPM::Sethouse_Place, nullptr},
    {&checktutorial::house_reset_button, &PPM::house_Reset, &PPM::Gethouse_Reset, &PPM::Sethouse_Reset,
     "Gethouse_Reset "},
    {&checktutorial::house_human_button, &PPM::house_human, &PPM::Gethouse_human, &PPM::Sethouse_human,
     "Gethouse_human : "},
    {&checktutorial::house_next_button, &PPM::house_Next, &PPM::Gethouse_Next, &PPM::Sethouse_Next, nullptr},
    {&checktutorial::house_water_button, &PPM::house_water, &PPM::Gethouse_water, &PPM::Sethouse_water, nullptr},
    {&checktutorial::house_fireextinguisher_button, &PPM::house_fireextinguisher, &PPM::Gethouse_fireextinguisher,
     &PPM::Sethouse_fireextinguisher, nullptr},
};
// Row numbers in kSingle, kWall and kDouble, which therefore have to keep the same row order; two
// rows swapped in one table would make its handlers store the wrong flags.
enum { kPlace, kReset, kNext, kSelect };
// Row numbers in kHouse. The human step sits at 2, which puts next at 3 here but at 2 in the other
// chains, so the two sets of constants are not interchangeable.
enum { kHousePlace, kHouseReset, kHouseHuman, kHouseNext, kHouseWater, kHouseExtinguisher };

}  // namespace

// Looked up on each call rather than kept, so no reference to the manager has to stay valid
// between presses.
PlayerPrefsManager& checktutorial::manager() { return PlayerPrefsManager::instance(app()).get(); }

int checktutorial::flag(const Step& step) { return (manager().*step.get)(); }

// 1 means done. The handlers store no other value, so within this class progress moves forward and
// is not taken back.
void checktutorial::raise(const Step& step) { (manager().*step.set)(1); }

void checktutorial::show(Nodes& nodes) {
  for (auto& n : nodes)
    if (Node* node = n.try_get()) node->set_active(true);
}

void checktutorial::hide(Nodes& nodes) {
  for (auto& n : nodes)
    if (Node* node = n.try_get()) node->set_active(false);
}

// A later step's outcome overrides what an earlier one showed, so with steps 1 to k done only
// the array of step k+1 (or the end) ends shown.
void checktutorial::restore(const Step* steps, int count, Nodes checktutorial::*end) {
  // With Place and Reset stored as 1 and no key for Next or select_car, pass 0 hides place_button
  // and shows reset_button, pass 1 hides reset_button and shows next_button, and passes 2 and 3
  // are skipped.
  for (int i = 0; i < count; ++i) {
    const Step& s = steps[i];
    // A flag that was not stored leaves the nodes as the scene or an earlier pass set them; with
    // no keys at all the whole chain is left untouched.
    if (!app().prefs().has_key(manager().*s.key)) continue;
    const int value = flag(s);
    if (s.restore_label) app().log().info(s.restore_label + std::to_string(value));
    if (value == 1) {
      // Hiding comes first, so a node listed in both arrays ends active.
      hide(this->*s.nodes);
      // The last row has no successor: with count 4 and i at 3 the end array is shown, and
      // steps[4] is not read.
      show(i + 1 < count ? this->*steps[i + 1].nodes : this->*end);
    } else {
      // A stored value other than 1 means the step is still open, so its own hints come back.
      show(this->*s.nodes);
      if (i == 0) app().log().info("fjhg");
    }
  }
}

// The counts have to equal the rows of each table, because restore() gets a bare pointer and
// cannot check them. A row added without raising the count would not be restored, and too high a
// count would read past the table.
void checktutorial::on_first_frame() {
  restore(kSingle, 4, &checktutorial::infos);
  restore(kDouble, 4, &checktutorial::double_infos);
  restore(kWall, 4, &checktutorial::wall_infos);
  restore(kHouse, 6, &checktutorial::house_infos);
}

// Moves from s to the step after it and leaves earlier steps alone. With PlaceBtn() and Reset at
// 0, Place becomes 1, reset_button is shown and place_button is hidden.
void checktutorial::advance(const Step& s, const Step& next, const char* label) {
  // Stored before the early return, so the press counts even when the following step was done
  // before.
  raise(s);
  const int value = flag(next);
  // The label is joined to a string without a test, so it must not be null here, unlike in
  // reset_step().
  app().log().info(label + std::to_string(value));
  if (value == 1) {
    hide(this->*next.nodes);
    return;
  }
  show(this->*next.nodes);
  hide(this->*s.nodes);
}

// Works like advance() but also hides the hints of the step before, which can still be visible if
// that step was passed over. The flag of that step is left alone; next_step() uses the result to
// decide whether to raise it.
bool checktutorial::reset_step(const Step& s, const Step& next, const Step& before, const char* label) {
  raise(s);
  const int value = flag(next);
  if (label) app().log().info(label + std::to_string(value));
  if (value == 1) {
    hide(this->*next.nodes);
    return false;
  }
  show(this->*next.nodes);
  hide(this->*s.nodes);
  hide(this->*before.nodes);
  return true;
}

// As the reset pattern, and the step before counts as done too.
void checktutorial::next_step(const Step& s, const Step& next, const Step& before, const char* label) {
  // With NextBtn() and select_car at 0, reset_step() stores Next and returns true, so Reset is
  // stored as 1 as well. With select_car at 1 it returns false and Reset keeps its stored value.
  if (reset_step(s, next, before, label)) raise(before);
}

// There is no later step whose flag could be set already, so the end array is shown without a
// test. The flag stored here lets restore() show the same array again.
void checktutorial::finish(const Step& s, Nodes checktutorial::*end) {
  raise(s);
  show(this->*end);
  hide(this->*s.nodes);
}

void checktutorial::PlaceBtn() { advance(kSingle[kPlace], kSingle[kReset], "GetReset "); }
void checktutorial::wallPlaceBtn() { advance(kWall[kPlace], kWall[kReset], "Getwall_Reset "); }
void checktutorial::doublePlaceBtn() { advance(kDouble[kPlace], kDouble[kReset], "Getdouble_Reset "); }
void checktutorial::housePlaceBtn() { advance(kHouse[kHousePlace], kHouse[kHouseReset], "Gethouse_Reset "); }
void checktutorial::housewaterBtn() {
  advance(kHouse[kHouseWater], kHouse[kHouseExtinguisher], "Gethouse_fireextinguisher ");
}
// The null label in this handler and the next two keeps the following step's flag out of the log.
void checktutorial::resetBtn() { reset_step(kSingle[kReset], kSingle[kNext], kSingle[kPlace], nullptr); }
void checktutorial::wallresetBtn() { reset_step(kWall[kReset], kWall[kNext], kWall[kPlace], nullptr); }
void checktutorial::doubleresetBtn() { reset_step(kDouble[kReset], kDouble[kNext], kDouble[kPlace], nullptr); }
// In the house chain the human step follows reset, so its flag decides whether the hints move on.
void checktutorial::houseresetBtn() {
  reset_step(kHouse[kHouseReset], kHouse[kHouseHuman], kHouse[kHousePlace], "Gethouse_human ");
}
void checktutorial::NextBtn() { next_step(kSingle[kNext], kSingle[kSelect], kSingle[kReset], "Getselect_car "); }
void checktutorial::wallNextBtn() { next_step(kWall[kNext], kWall[kSelect], kWall[kReset], "Getwall_select_car "); }
void checktutorial::doubleNextBtn() {
  next_step(kDouble[kNext], kDouble[kSelect], kDouble[kReset], "Getdouble_select_car ");
}
void checktutorial::househumanBtn() {
  next_step(kHouse[kHouseHuman], kHouse[kHouseNext], kHouse[kHouseReset], "Gethouse_Next ");
}
void checktutorial::info() { finish(kSingle[kSelect], &checktutorial::infos); }
void checktutorial::wallinfo() { finish(kWall[kSelect], &checktutorial::wall_infos); }
void checktutorial::doubleinfo() { finish(kDouble[kSelect], &checktutorial::double_infos); }

// Written out rather than passed to next_step(), because it settles two earlier steps, reset and
// human, where that helper settles one.
void checktutorial::houseNextBtn() {
  PPM& m = manager();
  m.Sethouse_Next(1);
  const int water = m.Gethouse_water();
  app().log().info("Gethouse_water " + std::to_string(water));
  if (water == 1) {
    hide(house_human_button);
    return;
  }
  show(house_water_button);
  hide(house_next_button);
  hide(house_reset_button);
  // The flags have to follow the hidden hints: a 0 left stored for reset or human would make
  // restore() show that step's hints again beside the water hints.
  m.Sethouse_Reset(1);
  hide(house_human_button);
  m.Sethouse_human(1);
}

// Does what finish() does for the last house step and also settles the water step, so a water step
// that was passed over does not come back on a restore.
void checktutorial::houseinfo() {
  PPM& m = manager();
  m.Sethouse_fireextinguisher(1);
  show(house_infos);
  hide(house_fireextinguisher_button);
  hide(house_water_button);
  m.Sethouse_water(1);
}

namespace {
// The strings are the registered names and are independent of the C++ identifiers, so renaming a
// member here does not change the name it is registered under.
const platform::Registration<checktutorial> registration("checktutorial", [](auto& t) {
  t.field("place_button", &checktutorial::place_button);
  t.field("reset_button", &checktutorial::reset_button);
  t.field("next_button", &checktutorial::next_button);
  t.field("select_car", &checktutorial::select_car);
  t.field("infos", &checktutorial::infos);
  t.field("wall_place_button", &checktutorial::wall_place_button);
  t.field("wall_reset_button", &checktutorial::wall_reset_button);
  t.field("wall_next_button", &checktutorial::wall_next_button);
  t.field("wall_select_car", &checktutorial::wall_select_car);
  t.field("wall_infos", &checktutorial::wall_infos);
  t.field("double_place_button", &checktutorial::double_place_button);
  t.field("double_reset_button", &checktutorial::double_reset_button);
  t.field("double_next_button", &checktutorial::double_next_button);
  t.field("double_select_car", &checktutorial::double_select_car);
  t.field("double_infos", &checktutorial::double_infos);
  t.field("house_place_button", &checktutorial::house_place_button);
  t.field("house_reset_button", &checktutorial::house_reset_button);
  t.field("house_next_button", &checktutorial::house_next_button);
  t.field("house_human_button", &checktutorial::house_human_button);
  t.field("house_water_button", &checktutorial::house_water_button);
  t.field("house_fireextinguisher_button", &checktutorial::house_fireextinguisher_button);
  t.field("house_infos", &checktutorial::house_infos);
  t.handler("PlaceBtn", &checktutorial::PlaceBtn);
  t.handler("wallPlaceBtn", &checktutorial::wallPlaceBtn);
  t.handler("doublePlaceBtn", &checktutorial::doublePlaceBtn);
  t.handler("housePlaceBtn", &checktutorial::housePlaceBtn);
  t.handler("housewaterBtn", &checktutorial::housewaterBtn);
  t.handler("resetBtn", &checktutorial::resetBtn);
  t.handler("wallresetBtn", &checktutorial::wallresetBtn);
  t.handler("doubleresetBtn", &checktutorial::doubleresetBtn);
  t.handler("houseresetBtn", &checktutorial::houseresetBtn);
  t.handler("NextBtn", &checktutorial::NextBtn);
  t.handler("wallNextBtn", &checktutorial::wallNextBtn);
  t.handler("doubleNextBtn", &checktutorial::doubleNextBtn);
  t.handler("househumanBtn", &checktutorial::househumanBtn);
  t.handler("info", &checktutorial::info);
  t.handler("wallinfo", &checktutorial::wallinfo);
  t.handler("doubleinfo", &checktutorial::doubleinfo);
  t.handler("houseNextBtn", &checktutorial::houseNextBtn);
  t.handler("houseinfo", &checktutorial::houseinfo);
});
}  // namespace
