/*
 * Shows word-list texts by passing each English word through the current language_dropdown's Say.
 * A choice sets the code there first and then rewrites the texts, since Say reads the code at call
 * time.
 */
#include "i18n/saytext.h"

#include <algorithm>

#include "i18n/language_dropdown.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

namespace {

language_dropdown& word_list(platform::App& app) {
  language_dropdown* list = language_dropdown::gl(app).try_get();
  if (!list) throw platform::EmptyReference("no language_dropdown has run its first frame: there is no word list to say");
  return *list;
}

}  // namespace

void saytext::SelectWords(int index) {
  // Rejected before anything is stored. With codes "en" and "id", index 1 stores "id" and a text
  // for "Reset" then shows "Atur Ulang".
  if (index < 0 || index >= codes.size())
    throw platform::Failure("the word list's dropdown chose index " + std::to_string(index) + ", but only " +
                            std::to_string(codes.size()) + " codes are given");
  word_list(app()).Setlanguage(codes[index]);
  ShowWords();
}

void saytext::ShowWords() {
  const language_dropdown& list = word_list(app());
  for (const Word& w : words) w.textCom->set_text(list.Say(w.text));
}

// A stored code that no index names (Say takes it as English) leaves the dropdowns as authored.
void saytext::on_first_frame() {
  language_dropdown& list = word_list(app());
  const auto& given = codes.items();
  // Turns the code back into a dropdown index: "id" in second place gives 1. A code listed twice
  // resolves to its first place.
  const auto found = std::find(given.begin(), given.end(), list.currentLanguage);
  if (found != given.end() && list.Portrait) list.Portrait->set_value(static_cast<int>(found - given.begin()));
  ShowWords();
}

namespace {
const platform::Registration<saytext> registration("saytext", [](auto& t) {
  t.field("codes", &saytext::codes);
  t.field("words", &saytext::words);
  t.handler("SelectWords", &saytext::SelectWords);
  t.handler("ShowWords", &saytext::ShowWords);
});
}  // namespace
