/*
 * Retranslates the bound texts and dropdowns on the first frame and whenever LangDropDown calls
 * ApplyLangChange after a choice or restore. Each entry first reloads the class-wide table from
 * the stored language, then looks its keys up there, so the new code must be stored before the
 * call.
 */
#include "i18n/TextUIController.h"

#include "i18n/GameMultiLang.h"
#include "i18n/LangDropDown.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

namespace {

std::string translated(platform::App& app, const std::string& key) {
  return GameMultiLang::GetTraduction(app, key).value_or(std::string());
}

}  // namespace

// Through the scene's own GameMultiLang; when that one removed itself because the instance of an
// earlier scene persists, through that instance, whose load is the same.
void TextUIController::reload() {
  GameMultiLang* loader = gameMultiLang.try_get();
  if (!loader) loader = GameMultiLang::Instance(app()).try_get();
  if (!loader) throw platform::EmptyReference("no GameMultiLang to load the language with: gameMultiLang is not set");
  loader->LoadLanguage();
}

void TextUIController::ApplyLangChange() {
  platform::App& a = app();
  for (const TextUI& t : textUI) {
    a.log().info(t.key);
    // The reload comes before the lookup because the table may still hold the previous language.
    reload();
    t.textCom->set_text(translated(a, t.key));
  }
  for (const Dropdowns& d : dropdowns) {
    reload();
    platform::Dropdown& dropdown = *d.dropdown;
    // Checked before either option is written, so a shorter dropdown stays untouched; entries
    // handled earlier keep their new texts.
    if (dropdown.option_count() < 2)
      throw platform::Failure("the dropdown '" + dropdown.node().path() + "' has " +
                              std::to_string(dropdown.option_count()) + " options, not the two its keys name");
    dropdown.set_option_text(0, translated(a, d.option1Key));
    dropdown.set_option_text(1, translated(a, d.option2Key));
    // The caption follows the main selector, not this dropdown's own value: selector index 0 gives
    // option1Key, 1 or 2 gives option2Key.
    dropdown.set_caption(translated(a, langDrop->drp->value() != 0 ? d.option2Key : d.option1Key));
  }
}

void TextUIController::on_first_frame() { ApplyLangChange(); }

namespace {
const platform::Registration<TextUIController> registration("TextUIController", [](auto& t) {
  t.field("textUI", &TextUIController::textUI);
  t.field("dropdowns", &TextUIController::dropdowns);
  t.field("gameMultiLang", &TextUIController::gameMultiLang);
  t.field("langDrop", &TextUIController::langDrop);
  t.handler("ApplyLangChange", &TextUIController::ApplyLangChange);
});
}  // namespace
