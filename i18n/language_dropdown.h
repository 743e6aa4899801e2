#pragma once
// A small built-in word list from English to Indonesian with its own stored language code
// ("GameLanguage"): Say gives a text in Indonesian while the code is "id", else unchanged.

#include <string>
#include <unordered_map>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/dropdown.h"

class language_dropdown : public platform::Behaviour {
 public:
  using Words = std::unordered_map<std::string, std::string>;

  // Class-wide, per App: the instance whose first frame ran last.
  struct Shared {
    platform::Handle<language_dropdown> gl;
  };
  static platform::Handle<language_dropdown>& gl(platform::App& app);

  std::string currentLanguage = "en";
  // English text to Indonesian text; built on the first frame.
  Words langID;
  // Its pair of dropdowns, for the mirroring handlers only.
  platform::Handle<platform::Dropdown> Landscap, Portrait;

  void Setlanguage(std::string langCode);
  void ResetLanguage();
  void WordDefine();
  std::string Say(const std::string& text) const;
  static std::string FindInDict(const Words& selectedLang, const std::string& text);

  void ChangeLayOutForLandscap();
  void ChangeLayoutPortrait();

  void on_first_frame() override;
};
