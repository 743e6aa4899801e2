/*
 * Keeps two copies of one on/off setting equal and applies it to the particle nodes by scaling
 * them. A click handler copies its toggle's state to the other toggle and stores it through the
 * shared manager; the first frame goes the other way, from the stored value to both toggles. The
 * per-frame step reads the toggles and not the preferences, so a change shows on the next update
 * with an active root.
 */
#include "progress/checboxsetting.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

void checboxsetting::click_checkbox1() {
  const bool on = landscapechecbox->is_on();
  // set_is_on returns early when the state already matches, so if the other toggle's handler runs
  // in turn, its call back to this one changes nothing and the exchange ends.
  potraitcheckbox->set_is_on(on);
  PlayerPrefsManager::instance(app())->Setcheckbox(on ? 1 : 0);
}

void checboxsetting::click_checkbox2() {
  const bool on = potraitcheckbox->is_on();
  landscapechecbox->set_is_on(on);
  PlayerPrefsManager::instance(app())->Setcheckbox(on ? 1 : 0);
}

void checboxsetting::on_first_frame() {
  platform::App& a = app();
  // Without a stored value the toggles keep the state they were loaded with. The check is needed
  // because Getcheckbox would return 0 for a missing key and switch both off.
  if (!a.prefs().has_key("Checkbox")) return;
  PlayerPrefsManager& manager = *PlayerPrefsManager::instance(a);
  a.log().info(std::to_string(manager.Getcheckbox()));
  const int stored = manager.Getcheckbox();
  // A stored value other than 0 or 1 leaves both toggles as they are.
  if (stored == 0) {
    landscapechecbox->set_is_on(false);
    potraitcheckbox->set_is_on(false);
  } else if (stored == 1) {
    landscapechecbox->set_is_on(true);
    potraitcheckbox->set_is_on(true);
  }
}

// An array shorter than six, or an entry whose node is gone, counts as an inactive root there.
void checboxsetting::on_update() {
  bool any = false;
  for (int i = 0; i < 6 && !any; ++i)
    if (i < next.size())
      if (platform::Node* root = next[i].try_get()) any = root->active_self();
  // With no active root the particle nodes are neither looked up nor rescaled, so they keep their
  // last scale.
  if (!any) return;
  platform::App& a = app();
  particle1 = a.find_with_tag("particle1");
  particle2 = a.find_with_tag("particle2");
  particle3 = a.find_with_tag("particle3");
  particle4 = a.find_with_tag("particle4");
  particle5 = a.find_with_tag("particle5");
  // Either toggle being on is enough, so the effects stay on even if the two copies differ for a
  // moment.
  const bool on = landscapechecbox->is_on() || potraitcheckbox->is_on();
  const platform::Vec3 zero{0.0f, 0.0f, 0.0f};
  for (NodeRef* p : {&particle1, &particle2, &particle3, &particle4})
    if (platform::Node* n = p->try_get()) n->transform().set_local_scale(on ? platform::Vec3(kScale) : zero);
  if (platform::Node* n = particle5.try_get())
    n->transform().set_local_scale(on ? platform::Vec3(kScale, kParticle5YZ, kParticle5YZ) : zero);
}

namespace {
// Particle handles are not registered as fields, because on_update finds them by tag.
const platform::Registration<checboxsetting> registration("checboxsetting", [](auto& t) {
  t.field("landscapechecbox", &checboxsetting::landscapechecbox);
  t.field("potraitcheckbox", &checboxsetting::potraitcheckbox);
  t.field("next", &checboxsetting::next);
  t.field("playerPrefsManager", &checboxsetting::playerPrefsManager);
  t.handler("click_checkbox1", &checboxsetting::click_checkbox1);
  t.handler("click_checkbox2", &checboxsetting::click_checkbox2);
});
}  // namespace
