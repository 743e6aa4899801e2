#pragma once
// Words of the word list on texts: each text shows what language_dropdown.Say gives for its
// English word, in the word list's language, and again after each choice in the word list's
// dropdowns. Without it nothing in the app would show what Say returns.

#include <string>
#include <tuple>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/files/record_codec.h"
#include "platform/ui/graphic.h"

class saytext : public platform::Behaviour {
 public:
  struct Word {
    platform::Handle<platform::Text> textCom;
    // The English text, a key of the word list.
    std::string text;
    static auto members() {
      return std::tuple{platform::member("textCom", &Word::textCom), platform::member("text", &Word::text)};
    }
  };

  // The word list's code for each index of its dropdowns.
  platform::Array<std::string> codes;
  platform::Array<Word> words;

  // Bound to the dropdowns' change events: stores the code of `index` and shows the words in it.
  void SelectWords(int index);
  void ShowWords();

  // After language_dropdown's own first frame (the same node, before this one): its dropdowns
  // show the stored code, and the words are in it.
  void on_first_frame() override;
};
