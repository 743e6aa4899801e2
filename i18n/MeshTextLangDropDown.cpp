#include "i18n/MeshTextLangDropDown.h"

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"

// The stored index is shown before the listener is there, so restoring it stores nothing. The
// listener goes with this behaviour; other code's listeners on the dropdown stay.
void MeshTextLangDropDown::on_created() {
  drp = node().get_component<platform::TextMeshDropdown>();
  if (!drp) throw platform::EmptyReference("MeshTextLangDropDown needs a TextMeshDropdown on '" + node().path() + "'");
  drp->set_value(app().prefs().get_int("_language_index", 0));
  drp->on_value_changed.add_listener(*this, [this](int) { changed(); });
}

// An index without a code stores nothing and restarts nothing: the stored index and code would
// name different languages at every later start.
void MeshTextLangDropDown::changed() {
  platform::App& a = app();
  index = drp->value();
  if (index < 0 || index >= myLangs.size()) {
    a.log().error("There is no language for index " + std::to_string(index) + ": myLangs holds " +
                  std::to_string(myLangs.size()) + " codes; nothing is stored");
    return;
  }
  const std::string& code = myLangs[index];
  a.prefs().set_int("_language_index", index);
  a.prefs().set_string("_language", code);
  a.log().info("language changed to " + code);
  ApplyLanguageChanges();
}

void MeshTextLangDropDown::ApplyLanguageChanges() { app().scenes().load(0); }

namespace {
const platform::Registration<MeshTextLangDropDown> registration("MeshTextLangDropDown", [](auto& t) {
  t.field("myLangs", &MeshTextLangDropDown::myLangs);
  t.handler("ApplyLanguageChanges", &MeshTextLangDropDown::ApplyLanguageChanges);
});
}  // namespace
