/*
 * Reads and writes integer preferences through one pair of helpers, and keeps two kinds of scene
 * state beside them. The tutorial resets delete a group of keys and then have checktutorial show
 * that group's place button and hide its infos. The panel handles are refreshed by tag in
 * on_update while a scenario root is active, and deletecheckbox shrinks those nodes and drops the
 * handles. Other behaviours reach the manager through the per-App instance handle, which
 * on_created fills.
 */
#include "progress/PlayerPrefsManager.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/checktutorial.h"

using platform::Handle;
using platform::Node;

// Returns a reference into the App's own state, so on_created can fill the handle in place, and
// two Apps in one process do not share a manager.
Handle<PlayerPrefsManager>& PlayerPrefsManager::instance(platform::App& app) { return app.state<Shared>().instance; }

// The setters funnel through here, so each write is logged. The log line holds the value but not
// the key.
void PlayerPrefsManager::set(const std::string& key, int val) {
  app().log().info("Val - " + std::to_string(val));
  app().prefs().set_int(key, val);
}

// A key that was never stored, or was deleted by a reset, reads as 0, just like a stored 0. Code
// that must tell them apart asks has_key first, as checboxsetting does.
int PlayerPrefsManager::get(const std::string& key) { return app().prefs().get_int(key, 0); }

// Each pair below passes the same key member to set and get, so the two cannot disagree on the
// string. A new tutorial key also has to join the matching delete_keys list further down, or a
// reset would leave it stored.
void PlayerPrefsManager::SetLayout(int val) { set(layoutName, val); }
int PlayerPrefsManager::GetLayout() { return get(layoutName); }
void PlayerPrefsManager::SetDesignMode(int val) { set(DesignMode, val); }
int PlayerPrefsManager::GetDesignMode() { return get(DesignMode); }
void PlayerPrefsManager::Setlangaugemode(int val) { set(langaugemode, val); }
int PlayerPrefsManager::Getlangaugemode() { return get(langaugemode); }
void PlayerPrefsManager::Setcheckbox(int val) { set(checkbox, val); }
int PlayerPrefsManager::Getcheckbox() { return get(checkbox); }
void PlayerPrefsManager::SetPlace(int val) { set(Place, val); }
int PlayerPrefsManager::GetPlace() { return get(Place); }
void PlayerPrefsManager::SetReset(int val) { set(Reset, val); }
int PlayerPrefsManager::GetReset() { return get(Reset); }
void PlayerPrefsManager::SetNext(int val) { set(Next, val); }
int PlayerPrefsManager::GetNext() { return get(Next); }
void PlayerPrefsManager::Setselect_car(int val) { set(select_car, val); }
int PlayerPrefsManager::Getselect_car() { return get(select_car); }
void PlayerPrefsManager::Setwall_Place(int val) { set(wall_Place, val); }
int PlayerPrefsManager::Getwall_Place() { return get(wall_Place); }
void PlayerPrefsManager::Setwall_Reset(int val) { set(wall_Reset, val); }
int PlayerPrefsManager::Getwall_Reset() { return get(wall_Reset); }
void PlayerPrefsManager::Setwall_Next(int val) { set(wall_Next, val); }
int PlayerPrefsManager::Getwall_Next() { return get(wall_Next); }
void PlayerPrefsManager::Setwall_select_car(int val) { set(wall_select_car, val); }
int PlayerPrefsManager::Getwall_select_car() { return get(wall_select_car); }
void PlayerPrefsManager::Setdouble_Place(int val) { set(double_Place, val); }
int PlayerPrefsManager::Getdouble_Place() { return get(double_Place); }
void PlayerPrefsManager::Setdouble_Reset(int val) { set(double_Reset, val); }
int PlayerPrefsManager::Getdouble_Reset() { return get(double_Reset); }
void PlayerPrefsManager::Setdouble_Next(int val) { set(double_Next, val); }
int PlayerPrefsManager::Getdouble_Next() { return get(double_Next); }
void PlayerPrefsManager::Setdouble_select_car(int val) { set(double_select_car, val); }
int PlayerPrefsManager::Getdouble_select_car() { return get(double_select_car); }
void PlayerPrefsManager::Sethouse_Place(int val) { set(house_Place, val); }
int PlayerPrefsManager::Gethouse_Place() { return get(house_Place); }
void PlayerPrefsManager::Sethouse_Reset(int val) { set(house_Reset, val); }
int PlayerPrefsManager::Gethouse_Reset() { return get(house_Reset); }
void PlayerPrefsManager::Sethouse_human(int val) { set(house_human, val); }
int PlayerPrefsManager::Gethouse_human() { return get(house_human); }
void PlayerPrefsManager::Sethouse_Next(int val) { set(house_Next, val); }
int PlayerPrefsManager::Gethouse_Next() { return get(house_Next); }
void PlayerPrefsManager::Sethouse_water(int val) { set(house_water, val); }
int PlayerPrefsManager::Gethouse_water() { return get(house_water); }
void PlayerPrefsManager::Sethouse_fireextinguisher(int val) { set(house_fireextinguisher, val); }
int PlayerPrefsManager::Gethouse_fireextinguisher() { return get(house_fireextinguisher); }

// Takes pointers to the key members to avoid copying strings into the list; they are used only
// during the call. Deleting, unlike storing 0, also makes has_key report the key as absent.
void PlayerPrefsManager::delete_keys(std::initializer_list<const std::string*> keys) {
  for (const std::string* key : keys) app().prefs().delete_key(*key);
}

// The keys go first, so the progress is reset even when the tutorial reference is missing.
void PlayerPrefsManager::delete_tutorial() {
  delete_keys({&Place, &Reset, &Next, &select_car});
  checktutorial->show(checktutorial->place_button);
  checktutorial->hide(checktutorial->infos);
}

// Same order as delete_tutorial, on the wall keys and the wall nodes only; the other groups keep
// their progress.
void PlayerPrefsManager::wall_delete_tutorial() {
  delete_keys({&wall_Place, &wall_Reset, &wall_Next, &wall_select_car});
  checktutorial->show(checktutorial->wall_place_button);
  checktutorial->hide(checktutorial->wall_infos);
}

void PlayerPrefsManager::double_delete_tutorial() {
  delete_keys({&double_Place, &double_Reset, &double_Next, &double_select_car});
  checktutorial->show(checktutorial->double_place_button);
  checktutorial->hide(checktutorial->double_infos);
}

// This group has six keys: human, water and fireextinguisher take the place of the select_car key
// found in the other groups.
void PlayerPrefsManager::house_delete_tutorial() {
  delete_keys({&house_Place, &house_Reset, &house_Next, &house_human, &house_water, &house_fireextinguisher});
  checktutorial->show(checktutorial->house_place_button);
  checktutorial->hide(checktutorial->house_infos);
}

// A reference that is empty (cleared by an earlier call while no scenario root was active, or
// never found) is skipped: the panel nodes that are there still shrink.
void PlayerPrefsManager::deletecheckbox() {
  // The list holds pointers to the members, so both loops act on the manager's own handles and not
  // on copies. Zero scale makes a node invisible without deactivating it.
  for (Handle<Node>* panel : {&scrollview, &doorcheckbox, &oilcheckbox, &airbagcheckbox, &harmcheckbox, &people})
    if (Node* n = panel->try_get()) n->transform().set_local_scale({0.0f, 0.0f, 0.0f});
  // The handles are cleared after the shrinking, which needs them. A second call before the next
  // lookup therefore finds nothing to shrink; on_update fills them again on a frame with an active
  // root.
  for (Handle<Node>* panel : {&scrollview, &oilcheckbox, &doorcheckbox, &airbagcheckbox, &harmcheckbox, &people})
    panel->reset();
}

// The first manager to be created takes the shared slot, and a later one leaves a filled slot
// alone. Callers dereference the handle directly, so a manager has to exist before they run.
void PlayerPrefsManager::on_created() {
  // Has to stay a reference: with a plain auto the assignment below would fill a local copy, and
  // the shared handle would stay empty.
  auto& shared = instance(app());
  if (!shared) shared = Handle<PlayerPrefsManager>(this);
}

void PlayerPrefsManager::on_first_frame() {
  // With the flag off, stored tutorial progress survives the start. With it on, the resets also
  // touch the buttons and infos through checktutorial, not just the keys.
  if (!deleteAllKey) return;
  wall_delete_tutorial();
  delete_tutorial();
  house_delete_tutorial();
}

// Only while a scenario root is active. An array shorter than six, or an entry whose node is
// gone, counts as inactive there.
void PlayerPrefsManager::on_update() {
  // The search stops at the first active root. With three entries of which the second is active,
  // it ends after index 1; with none active, the indices 3 to 5 are passed over by the size check.
  bool any = false;
  for (int i = 0; i < 6 && !any; ++i)
    if (i < objectSpawner.size())
      if (Node* root = objectSpawner[i].try_get()) any = root->active_self();
  // Leaving here keeps the handles from the last active frame, so deletecheckbox can still reach
  // those nodes after the roots go inactive.
  if (!any) return;
  scrollview = app().find_with_tag("scrollview");
  // Tag numbers follow this list, not the member order in the header: checkbox1 is oil and
  // checkbox2 is door.
  oilcheckbox = app().find_with_tag("checkbox1");
  doorcheckbox = app().find_with_tag("checkbox2");
  airbagcheckbox = app().find_with_tag("checkbox3");
  harmcheckbox = app().find_with_tag("checkbox4");
  people = app().find_with_tag("checkbox5");
}

namespace {
// The quoted names are separate from the C++ identifiers: renaming a member does not change them,
// and whatever refers to a field or handler by name depends on the string.
const platform::Registration<PlayerPrefsManager> registration("PlayerPrefsManager", [](auto& t) {
  t.field("checktutorial", &PlayerPrefsManager::checktutorial);
  t.field("objectSpawner", &PlayerPrefsManager::objectSpawner);
  t.field("deleteAllKey", &PlayerPrefsManager::deleteAllKey);
  t.handler("delete_tutorial", &PlayerPrefsManager::delete_tutorial);
  t.handler("wall_delete_tutorial", &PlayerPrefsManager::wall_delete_tutorial);
  t.handler("double_delete_tutorial", &PlayerPrefsManager::double_delete_tutorial);
  t.handler("house_delete_tutorial", &PlayerPrefsManager::house_delete_tutorial);
  t.handler("deletecheckbox", &PlayerPrefsManager::deletecheckbox);
});
}  // namespace
