#include "shell/checkbox.h"

#include <vector>

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

using platform::Toggle;

void checkbox::Checkbox_click_potrait(platform::Handle<Toggle> pressed) { mirror(*pressed, landscapecheckboxlist); }

void checkbox::Checkbox_click_Landscape(platform::Handle<Toggle> pressed) { mirror(*pressed, potraitcheckboxlist); }

void checkbox::OnSwitch(bool) { potraitcheckboxlist[0]->set_is_on(true); }

void checkbox::OnSwitch2(bool) { potraitcheckboxlist[0]->set_is_on(false); }

// Everything is looked up before anything changes: a name with no twin, two twins, or two
// records fails the press and leaves both copies and the record as they were. The record is
// brought up to date before the twin is set, because setting it may run this handler again for
// the twin, which must then find the record done.
void checkbox::mirror(Toggle& pressed, Toggles& twins) {
  const std::string& name = pressed.node().name();
  std::vector<Toggle*> found;
  for (const auto& t : twins)
    if (t->node().name() == name) found.push_back(&*t);
  if (found.size() != 1)
    throw platform::Failure(std::to_string(found.size()) + " checkboxes named '" + name +
                            "' in the other copy's list; a checkbox has one twin");
  int record = -1;
  for (int i = 0; i < activeToggel.size(); ++i) {
    if (activeToggel[i]->node().name() != name) continue;
    if (record >= 0) throw platform::Failure("'" + name + "' stands more than once in activeToggel");
    record = i;
  }
  Toggle& twin = *found.front();
  const bool on = pressed.is_on();
  if (on && record < 0) activeToggel.push_back(platform::Handle<Toggle>(pressed));
  if (!on && record >= 0) activeToggel.erase_at(record);
  twin.set_is_on(on);
  app().log().info(twin.node().path());
}

namespace {
const platform::Registration<checkbox> registration("checkbox", [](auto& t) {
  t.field("landscapecheckboxlist", &checkbox::landscapecheckboxlist);
  t.field("potraitcheckboxlist", &checkbox::potraitcheckboxlist);
  t.field("activeToggel", &checkbox::activeToggel);
  t.handler("Checkbox_click_potrait", &checkbox::Checkbox_click_potrait);
  t.handler("Checkbox_click_Landscape", &checkbox::Checkbox_click_Landscape);
  t.handler("OnSwitch", &checkbox::OnSwitch);
  t.handler("OnSwitch2", &checkbox::OnSwitch2);
});
}  // namespace
