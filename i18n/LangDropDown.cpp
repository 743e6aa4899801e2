#include "i18n/LangDropDown.h"

#include "i18n/TextUIController.h"
#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

void LangDropDown::follow_layout() { drp = landscape->active_self() ? LandscapLanguagedrpdwn : PortraitLanguagedrpdwn; }

// Both copies show the stored choice from the scene's first frame on, so that what reads the
// selector then (findsprite, the captions of the bound dropdowns) sees the language the texts are
// in, not the index the scene was written with. Nothing is notified: the choice shown is the one
// stored, there is nothing to store.
void LangDropDown::on_created() {
  const int stored = app().prefs().get_int("_language_index", 0);
  for (platform::Dropdown* d : {LandscapLanguagedrpdwn.try_get(), PortraitLanguagedrpdwn.try_get()}) {
    if (!d) continue;
    d->set_value_without_notify(stored);
    d->refresh_shown_value();
  }
  follow_layout();
}

void LangDropDown::on_first_frame() { call_later("WaitForValSet", 1.0); }

void LangDropDown::on_update() { follow_layout(); }

void LangDropDown::WaitForValSet() {
  app().log().info(drp->node().path());
  drp->set_value(app().prefs().get_int("_language_index", 0));
  textUIController->ApplyLangChange();
}

// An index without a code stores nothing: the stored index and code would name different
// languages at every later start.
void LangDropDown::SelectLang() {
  platform::App& a = app();
  index = drp->value();
  a.log().info(std::to_string(index));
  if (index < 0 || index >= myLangs.size()) {
    a.log().error("There is no language for index " + std::to_string(index) + ": myLangs holds " +
                  std::to_string(myLangs.size()) + " codes; nothing is stored");
    return;
  }
  const std::string& code = myLangs[index];
  a.prefs().set_int("_language_index", index);
  a.prefs().set_string("_language", code);
  a.log().info("language changed to " + code);
  textUIController->ApplyLangChange();
}

void LangDropDown::ChangeLayOutForLandscap() {
  const int from = LandscapLanguagedrpdwn->value();
  app().log().info(std::to_string(from) + " - " + std::to_string(PortraitLanguagedrpdwn->value()));
  if (from != 0) {
    PortraitLanguagedrpdwn->set_value(1);
  } else {
    PortraitLanguagedrpdwn->set_value(0);
    PlayerPrefsManager::instance(app())->Setlangaugemode(0);
  }
}

void LangDropDown::ChangeLayoutPortrait() {
  const int from = PortraitLanguagedrpdwn->value();
  app().log().info(std::to_string(from));
  LandscapLanguagedrpdwn->set_value(from != 0 ? 1 : 0);
}

namespace {
const platform::Registration<LangDropDown> registration("LangDropDown", [](auto& t) {
  t.field("LandscapLanguagedrpdwn", &LangDropDown::LandscapLanguagedrpdwn);
  t.field("PortraitLanguagedrpdwn", &LangDropDown::PortraitLanguagedrpdwn);
  t.field("landscape", &LangDropDown::landscape);
  t.field("myLangs", &LangDropDown::myLangs);
  t.field("textUIController", &LangDropDown::textUIController);
  t.handler("SelectLang", &LangDropDown::SelectLang);
  t.handler("WaitForValSet", &LangDropDown::WaitForValSet);
  t.handler("ChangeLayOutForLandscap", &LangDropDown::ChangeLayOutForLandscap);
  t.handler("ChangeLayoutPortrait", &LangDropDown::ChangeLayoutPortrait);
});
}  // namespace
