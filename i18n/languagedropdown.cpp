/*
 * Fills a dropdown with the languages CSV offers and broadcasts the selected index to the
 * subscribed labels. Populating ends in languageChanged, so the initial selection is announced and
 * captioned the same way as a later choice.
 */
#include "i18n/languagedropdown.h"

#include "i18n/CSV.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

platform::Notification<int>& languagedropdown::ChangeLanguage(platform::App& app) {
  return app.state<Shared>().ChangeLanguage;
}

void languagedropdown::populatedropdown() {
  // Old options are cleared first, so populating again does not list the languages twice.
  dropdown->clear_options();
  dropdown->add_options(CSV::GetAvailableLanguages(app()));
  languageChanged();
}

void languagedropdown::languageChanged() {
  const int index = dropdown->value();
  auto& change = ChangeLanguage(app());
  if (change.size() > 0) change.notify(index);
  const auto& languages = CSV::GetAvailableLanguages(app());
  // With three languages, 0 to 2 pass; with none, every index throws. The caption is not changed
  // then.
  if (index < 0 || static_cast<std::size_t>(index) >= languages.size())
    throw platform::Failure("the selected index " + std::to_string(index) + " names none of the " +
                            std::to_string(languages.size()) + " languages of the localization table");
  dropdown->set_caption(languages[static_cast<std::size_t>(index)]);
}

void languagedropdown::on_first_frame() { populatedropdown(); }

namespace {
const platform::Registration<languagedropdown> registration("languagedropdown", [](auto& t) {
  t.field("dropdown", &languagedropdown::dropdown);
  t.handler("populatedropdown", &languagedropdown::populatedropdown);
  t.handler("languageChanged", &languagedropdown::languageChanged);
});
}  // namespace
