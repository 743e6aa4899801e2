/*
 * Keeps a language code in memory and in the preferences, and translates English texts through a
 * fixed word table. The first frame publishes the instance through gl, restores or initialises the
 * code, then builds the table; saytext relies on all three having happened. Changing the code
 * redraws nothing, so callers show their words again afterwards.
 */
#include "i18n/language_dropdown.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "progress/PlayerPrefsManager.h"

platform::Handle<language_dropdown>& language_dropdown::gl(platform::App& app) { return app.state<Shared>().gl; }

void language_dropdown::Setlanguage(std::string langCode) {
  // Stored first, because the next line moves langCode away.
  app().prefs().set_string("GameLanguage", langCode);
  currentLanguage = std::move(langCode);
}

void language_dropdown::ResetLanguage() { Setlanguage("en"); }

// Assigns a whole new table, so a repeated call gives the same words. Before the first call every
// lookup misses.
void language_dropdown::WordDefine() {
  langID = Words{
      {"English", "Inggris"},
      {"Some word.", "Sebuah kata."},
      {"Choose color", "Pilih warna"},
      {"Indonesian", "Bahasa Indonesia"},
      {"Reset", "Atur Ulang"},
      {"Reset Language Preference", "Atur Ulang Pengaturan Bahasa"},
      {"Choose Language", "Pilih Bahasa"},
  };
}

std::string language_dropdown::Say(const std::string& text) const {
  // Only the exact code "id" translates; any other code returns the text as given.
  return currentLanguage == "id" ? FindInDict(langID, text) : text;
}

// Matching is exact, including case and punctuation: "Reset" gives "Atur Ulang", while "reset"
// gives "Untranslated".
std::string language_dropdown::FindInDict(const Words& selectedLang, const std::string& text) {
  const auto it = selectedLang.find(text);
  return it == selectedLang.end() ? "Untranslated" : it->second;
}

void language_dropdown::ChangeLayOutForLandscap() {
  const int from = Landscap->value();
  app().log().info(std::to_string(from) + " - " + std::to_string(Portrait->value()));
  // Any non-zero choice becomes 1 on the other copy, so 3 here shows as 1 there. Only the zero
  // branch also resets the layout through PlayerPrefsManager.
  if (from != 0) {
    Portrait->set_value(1);
  } else {
    Portrait->set_value(0);
    PlayerPrefsManager::instance(app())->SetLayout(0);
  }
}

void language_dropdown::ChangeLayoutPortrait() {
  const int from = Portrait->value();
  app().log().info(std::to_string(from));
  Landscap->set_value(from != 0 ? 1 : 0);
}

void language_dropdown::on_first_frame() {
  gl(app()) = platform::Handle<language_dropdown>(this);
  // Without a stored code, ResetLanguage writes "en" to both the preferences and currentLanguage,
  // so later starts find the key.
  if (app().prefs().has_key("GameLanguage"))
    currentLanguage = app().prefs().get_string("GameLanguage", currentLanguage);
  else
    ResetLanguage();
  app().log().info("Current language: " + currentLanguage);
  WordDefine();
}

namespace {
const platform::Registration<language_dropdown> registration("language_dropdown", [](auto& t) {
  t.field("currentLanguage", &language_dropdown::currentLanguage);
  t.field("Landscap", &language_dropdown::Landscap);
  t.field("Portrait", &language_dropdown::Portrait);
  t.handler("Setlanguage", &language_dropdown::Setlanguage);
  t.handler("ResetLanguage", &language_dropdown::ResetLanguage);
  t.handler("ChangeLayOutForLandscap", &language_dropdown::ChangeLayOutForLandscap);
  t.handler("ChangeLayoutPortrait", &language_dropdown::ChangeLayoutPortrait);
});
}  // namespace
