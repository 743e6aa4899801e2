/*
 * Fills the plain text widget on the same node from the class-wide GameMultiLang table, once, on
 * the first frame.
 */
#include "i18n/TextTranslator.h"

#include "i18n/GameMultiLang.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/graphic.h"

void TextTranslator::on_first_frame() {
  platform::Text* text = node().get_component<platform::Text>();
  if (!text) throw platform::EmptyReference("TextTranslator needs a Text on '" + node().path() + "'");
  // When the lookup yields nothing, the widget shows an empty string, not its authored text.
  text->set_text(GameMultiLang::GetTraduction(app(), key).value_or(std::string()));
}

namespace {
const platform::Registration<TextTranslator> registration("TextTranslator", [](auto& t) {
  t.field("key", &TextTranslator::key);
});
}  // namespace
