/*
 * Each run of count reads the toggles afresh, fills both numbers into the translated format and
 * writes the result to the score text, so nothing is carried from one press to the next.
 */
#include "progress/tickcount.h"

#include "i18n/GameMultiLang.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"
#include "platform/ui/selectable.h"

namespace {
void replace_all(std::string& text, const std::string& what, const std::string& with) {
  // Searching on behind the inserted text keeps a replacement that holds the placeholder from
  // looping for ever.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}
}  // namespace

std::string tickcount::fill(std::string format, int ticked, int total) {
  replace_all(format, "{ticked}", std::to_string(ticked));
  replace_all(format, "{total}", std::to_string(total));
  return format;
}

void tickcount::count() {
  int ticked = 0;
  for (const auto& holder : toggles) {
    auto* toggle = holder->get_component<platform::Toggle>();
    // Thrown before the score is set, so the old text stays.
    if (!toggle) throw platform::EmptyReference("the finding '" + holder->path() + "' has no Toggle");
    ticked += toggle->is_on();
  }
  score->set_text(fill(GameMultiLang::GetTraduction(app(), key).value_or(std::string()), ticked, toggles.size()));
}

namespace {
const platform::Registration<tickcount> registration("tickcount", [](auto& t) {
  t.field("toggles", &tickcount::toggles);
  t.field("score", &tickcount::score);
  t.field("key", &tickcount::key);
  t.handler("count", &tickcount::count);
});
}  // namespace
