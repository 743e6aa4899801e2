// The CSV selector and its labels: the dropdown lists the table's languages, a choice reaches
// every enabled label at once and sets the caption; a label opens in the first column, keeps its
// text while disabled or when its lookup fails, and follows again once enabled. And the word
// list with its own stored code.

#include "i18n/language_dropdown.h"
#include "i18n/languagedropdown.h"
#include "i18n/localizationed.h"

#include "i18n_fixture.h"
#include "platform/ui/dropdown.h"

using namespace platform;

// The constructor writes a small three-language table before any scene is opened, and the tests
// then drive the scene "table" through its dropdown and read the labels back. A test that needs
// other data overwrites the file or sets a preference before its own open("table"). labels()
// returns the greeting first and the farewell second, so expected lists keep that order.
struct TableSelector : I18nTest {
  TableSelector() {
    // The first column holds the keys and each further column one language, so dropdown index n
    // stands for column n + 1: index 2 is "Bahasa Indonesia" and turns the key hello into "Halo".
    resources.write("Localization.csv",
                    "Key,Deutsch,English,Bahasa Indonesia\nhello,Hallo,Hello,Halo\nbye,Tschüss,Bye,Sampai jumpa\n");
  }
  Dropdown& dropdown() { return phone.component<Dropdown>("Canvas/TableLanguage"); }
  std::vector<std::string> labels() { return {text("Canvas/Greeting"), text("Canvas/Farewell")}; }
};

TEST_F(TableSelector, ListsTheLanguagesAndOpensInTheFirst) {
  open("table");
  EXPECT_EQ(dropdown().options(), (std::vector<std::string>{"Deutsch", "English", "Bahasa Indonesia"}));
  EXPECT_EQ(dropdown().caption_text()->text(), "Deutsch");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Hallo", "Tschüss"}));
}

TEST_F(TableSelector, AChoiceReachesTheEnabledLabels) {
  open("table");
  dropdown().set_value(2);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Halo", "Sampai jumpa"}));
  EXPECT_EQ(dropdown().caption_text()->text(), "Bahasa Indonesia");

  // The label is switched off and a frame is run before the value changes, so the change meets a
  // label that is already disabled.
  phone.node("Canvas/Farewell").set_active(false);
  sim.step();
  dropdown().set_value(1);
  EXPECT_EQ(text("Canvas/Greeting"), "Hello");
  EXPECT_EQ(phone.component<Text>("Canvas/Farewell").text(), "Sampai jumpa") << "disabled during the change";

  phone.node("Canvas/Farewell").set_active(true);
  sim.step();
  EXPECT_EQ(text("Canvas/Farewell"), "Sampai jumpa") << "enabling it again changes nothing by itself";
  dropdown().set_value(0);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Hallo", "Tschüss"})) << "it follows the next change";
  // Two labels, two subscriptions. A label that subscribed again on being enabled without having
  // left would make this 3, and one that failed to return would make it 1.
  EXPECT_EQ(languagedropdown::ChangeLanguage(phone.app()).size(), 2) << "subscribed once each";
}

TEST_F(TableSelector, AFailingLookupKeepsTheText) {
  // This replaces the constructor's table and sets up two separate failures: bye has no row and
  // fails on opening, while hello lacks only its second text and fails once index 1 is chosen.
  resources.write("Localization.csv", "Key,Deutsch,English\nhello,Hallo\n");
  open("table");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Hallo", "Farewell (as written)"}));
  EXPECT_TRUE(phone.logged(LogLevel::error, "localizationed.first frame failed on 'Canvas/Farewell': Localization has no id 'bye'"));
  dropdown().set_value(1);
  EXPECT_EQ(text("Canvas/Greeting"), "Hallo") << "the short row has no second text";
  EXPECT_TRUE(phone.logged(LogLevel::error, "localizationed.ChangeLanguage failed on 'Canvas/Greeting'"));
  EXPECT_EQ(dropdown().caption_text()->text(), "English") << "one failing label keeps the others and the caption";
}

using WordList = TableSelector;

// The alias gives these tests a suite name of their own while they keep the fixture and its scene.
TEST_F(WordList, WithNothingStoredItIsEnglishAndSaysTextsAsTheyAre) {
  open("table");
  auto& words = phone.component<language_dropdown>("Managers/Words");
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "en");
  EXPECT_TRUE(phone.logged("Current language: en"));
  EXPECT_EQ(language_dropdown::gl(phone.app()).try_get(), &words);
  EXPECT_EQ(words.Say("Reset"), "Reset");
  // In English a text needs no entry in the word list, so even an unknown one comes back
  // unchanged.
  EXPECT_EQ(words.Say("anything"), "anything");
}

TEST_F(WordList, InIndonesianItLooksTheWordsUp) {
  open("table");
  auto& words = phone.component<language_dropdown>("Managers/Words");
  words.Setlanguage("id");
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "id");
  const std::pair<const char*, const char*> list[] = {
      {"English", "Inggris"},
      {"Some word.", "Sebuah kata."},
      {"Choose color", "Pilih warna"},
      {"Indonesian", "Bahasa Indonesia"},
      {"Reset", "Atur Ulang"},
      {"Reset Language Preference", "Atur Ulang Pengaturan Bahasa"},
      {"Choose Language", "Pilih Bahasa"},
  };
  for (const auto& [english, indonesian] : list) EXPECT_EQ(words.Say(english), indonesian);
  EXPECT_EQ(words.Say("reset"), "Untranslated") << "compared exactly";
  // In Indonesian a missing word gives this fixed text and not the word itself, unlike in English.
  EXPECT_EQ(words.Say("Place"), "Untranslated");
  words.Setlanguage("de");
  EXPECT_EQ(words.Say("Reset"), "Reset") << "any other code is as English";
  words.ResetLanguage();
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "en");
}

TEST_F(WordList, TheStoredCodeComesBack) {
  // The code has to be stored before the scene opens, because the component picks it up while
  // starting.
  phone.prefs().set_string("GameLanguage", "id");
  open("table");
  auto& words = phone.component<language_dropdown>("Managers/Words");
  EXPECT_EQ(words.currentLanguage, "id");
  EXPECT_EQ(words.Say("Choose color"), "Pilih warna");
}

TEST_F(WordList, TheMirroringHandlersStoreLandscapeOnly) {
  open("table");
  auto& landscape = phone.component<Dropdown>("Canvas/WordsLandscape");
  auto& portrait = phone.component<Dropdown>("Canvas/WordsPortrait");
  // Clearing the log makes the front line below the first one written by the change.
  phone.log().clear();
  landscape.set_value(0);
  EXPECT_EQ(portrait.value(), 0);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(phone.prefs().get_int("Landscap", -1), 0) << "index 0 stores layout mode 0";
  EXPECT_EQ(phone.lines().front(), "0 - 1");
  // With the key removed, any write during the portrait change would show. Landscape's value moves
  // to 1 as well, yet being carried along must not store it.
  phone.prefs().delete_key("Landscap");
  portrait.set_value(1);
  EXPECT_EQ(landscape.value(), 1);
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));
}
