#pragma once
// The texts and dropdowns that follow the main language selector at once: each text set to the
// translation of its key, each dropdown's two options and its caption, after a reload of the
// table from the language just stored.

#include <string>
#include <tuple>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/files/record_codec.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"

class GameMultiLang;
class LangDropDown;

class TextUIController : public platform::Behaviour {
 public:
  struct TextUI {
    platform::Handle<platform::Text> textCom;
    std::string key;
    static auto members() {
      return std::tuple{platform::member("textCom", &TextUI::textCom), platform::member("key", &TextUI::key)};
    }
  };
  struct Dropdowns {
    platform::Handle<platform::Dropdown> dropdown;
    std::string option1Key;
    std::string option2Key;
    static auto members() {
      return std::tuple{platform::member("dropdown", &Dropdowns::dropdown),
                        platform::member("option1Key", &Dropdowns::option1Key),
                        platform::member("option2Key", &Dropdowns::option2Key)};
    }
  };

  platform::Array<TextUI> textUI;
  platform::Array<Dropdowns> dropdowns;
  platform::Handle<::GameMultiLang> gameMultiLang;
  platform::Handle<LangDropDown> langDrop;

  void ApplyLangChange();

  // The scene's texts show the stored language from its first picture on, not the texts the
  // scene was written with until the selector restores its index a second later.
  void on_first_frame() override;

 private:
  void reload();
};
