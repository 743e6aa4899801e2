/*
 * Shows the CSV text of `key` for a given column, starting at column 0 and then following
 * languagedropdown's notification. The subscription lasts from enable to disable.
 */
#include "i18n/localizationed.h"

#include "i18n/CSV.h"
#include "i18n/languagedropdown.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/graphic.h"

void localizationed::ChangeLanguage(int index) {
  platform::Text* text = node().get_component<platform::Text>();
  if (!text) throw platform::EmptyReference("localizationed needs a Text on '" + node().path() + "'");
  text->set_text(CSV::GetTextFromId(app(), key, index));
}

void localizationed::on_enable() {
  // The callback captures this label, so the id is kept for on_disable to end exactly this
  // subscription. Enabling alone does not change the text.
  subscription_ = languagedropdown::ChangeLanguage(app()).subscribe(*this, [this](int index) { ChangeLanguage(index); });
}

void localizationed::on_disable() { languagedropdown::ChangeLanguage(app()).unsubscribe(subscription_); }

void localizationed::on_first_frame() { ChangeLanguage(0); }

namespace {
const platform::Registration<localizationed> registration("localizationed", [](auto& t) {
  t.field("key", &localizationed::key);
  t.handler("ChangeLanguage", &localizationed::ChangeLanguage);
});
}  // namespace
