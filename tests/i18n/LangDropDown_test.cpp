// The main language selector with its bound texts: a choice stores the index and the code and
// retranslates at once, the stored choice comes back a second after the scene opens and across a
// restart of the phone, an index without a code stores nothing, the captions of bound dropdowns,
// the mirroring of the two layout copies, and what reads the selector when its scene opens
// (findsprite, the translators).

#include "i18n/LangDropDown.h"

#include "i18n/TextUIController.h"
#include "i18n_fixture.h"
#include "platform/ui/dropdown.h"

using namespace platform;

namespace {

const char* const kPortrait = "Canvas/Portrait/Language";
const char* const kLandscape = "Canvas/Landscape/Language";

}  // namespace

struct MainSelector : I18nTest {
  // The start scene comes first because it brings the GameMultiLang that persists into the menu
  // with its loaded table.
  void open_menu() {
    open("start");
    open("menu");
  }
  Dropdown& dropdown(const char* path) { return phone.component<Dropdown>(path); }
  LangDropDown& selector() { return phone.component<LangDropDown>("Managers/Selector"); }
  std::string sprite() { return phone.component<Image>("Canvas/Portrait/Flag").sprite().path; }
  // What the portrait copy shows: its title, its selector's caption and options.
  std::vector<std::string> shown() {
    // Needs at least two options in the portrait dropdown, since both are read by position.
    const Dropdown& d = dropdown(kPortrait);
    return {text("Canvas/Portrait/Title"), d.caption_text()->text(), d.options()[0], d.options()[1]};
  }
};

TEST_F(MainSelector, WithNothingStoredItShowsGermanThroughout) {
  open_menu();
  EXPECT_EQ(shown(), (std::vector<std::string>{"Hauptmenü", "Deutsch", "Deutsch", "Englisch"}))
      << "from the first frame on, not only a second later";
  EXPECT_EQ(sprite(), "sprites/flag_de.png");
  // The stored choice is applied again a second after the opening. With nothing stored this must
  // not count as a choice: the code stays unset and the texts do not change.
  sim.step_seconds(1.0);
  EXPECT_EQ(dropdown(kPortrait).value(), 0);
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
  EXPECT_FALSE(phone.prefs().has_key("_language"));
  EXPECT_TRUE(phone.logged("Canvas/Portrait/Language")) << "WaitForValSet names the dropdown it restores";
  EXPECT_EQ(shown(), (std::vector<std::string>{"Hauptmenü", "Deutsch", "Deutsch", "Englisch"}));
  EXPECT_EQ(errors(), 0) << phone.lines().back();
}

TEST_F(MainSelector, ChoosingEnglishStoresItAndRetranslatesAtOnce) {
  open_menu();
  // Lets the delayed restore finish first, so that it cannot fall into the middle of the choice
  // made below.
  sim.step_seconds(1.0);
  phone.log().clear();
  // Through the UI: open the list, press its second option.
  sim.tap_widget(phone, kPortrait);
  // The option can be tapped only in an open list, so the test stops here if the first tap did not
  // open it. The second tap goes to the centre of the option's rectangle.
  ASSERT_TRUE(dropdown(kPortrait).expanded());
  const Rect item = dropdown(kPortrait).item_rect(1);
  sim.tap(phone, {item.x + item.width / 2, item.y + item.height / 2});

  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 1);
  EXPECT_EQ(phone.prefs().get_string("_language"), "en");
  EXPECT_TRUE(phone.logged("language changed to en"));
  // The option names are translated as well: Deutsch and Englisch become German and English, and
  // the caption follows the chosen one.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Main menu", "English", "German", "English"}));
  EXPECT_EQ(text("Canvas/Landscape/Title"), "Main menu");
  EXPECT_EQ(dropdown(kLandscape).value(), 1) << "the other copy follows";
  EXPECT_EQ(dropdown(kLandscape).caption_text()->text(), "English");
  EXPECT_EQ(errors(), 0);
}

TEST_F(MainSelector, SelectLangWithIndexOneStoresTheSecondCode) {
  open_menu();
  // Set without notifying, so that SelectLang runs once, by the direct call below, and its two
  // lines are the first in the emptied log.
  dropdown(kPortrait).set_value_without_notify(1);
  phone.log().clear();
  selector().SelectLang();
  EXPECT_EQ(selector().index, 1);
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 1);
  EXPECT_EQ(phone.prefs().get_string("_language"), "en");
  const auto lines = phone.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], "language changed to en");
  EXPECT_EQ(text("Canvas/Portrait/Title"), "Main menu");
}

TEST_F(MainSelector, AnIndexWithoutACodeStoresNothing) {
  resources.write("Languages/de.txt", "title=Hauptmenü\nlang.de=Deutsch\nlang.en=Englisch\nlang.id=Indonesisch\n");
  open_menu();
  Dropdown& d = dropdown(kPortrait);
  d.add_options({"Indonesisch"});
  // The third option has index 2, while the two codes cover only 0 and 1.
  d.set_value_without_notify(2);
  // A marker text: any retranslation would overwrite it, so it shows that the refused choice stops
  // before that step too.
  phone.component<Text>("Canvas/Portrait/Title").set_text("untouched");
  selector().SelectLang();
  EXPECT_TRUE(phone.logged(LogLevel::error, "There is no language for index 2: myLangs holds 2 codes; nothing is stored"));
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
  EXPECT_FALSE(phone.prefs().has_key("_language"));
  EXPECT_EQ(text("Canvas/Portrait/Title"), "untouched");
}

TEST_F(MainSelector, TheStoredChoiceComesBackWhenTheSceneOpens) {
  // Both keys are set, as a choice would leave them: the code decides the texts, the index the
  // dropdowns and the flag.
  phone.prefs().set_int("_language_index", 1);
  phone.prefs().set_string("_language", "en");
  open_menu();
  // Checked before the second has passed, so the selection is right from the opening on; the
  // delayed restore must then leave everything as it is.
  EXPECT_EQ(dropdown(kPortrait).value(), 1);
  EXPECT_EQ(dropdown(kLandscape).value(), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Main menu", "English", "German", "English"}));
  EXPECT_EQ(sprite(), "sprites/flag_en.png");
  sim.step_seconds(1.0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Main menu", "English", "German", "English"}));
}

TEST_F(MainSelector, TheCaptionFollowsTheSelectorsIndex) {
  open_menu();
  TextUIController& texts = phone.component<TextUIController>("Managers/Selector");
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    // Nothing is stored by this, so the language stays German and index 1 reads "Englisch", not
    // "English". Only the portrait dropdown is changed, yet the landscape caption follows it,
    // since the portrait one is the selector's current dropdown.
    dropdown(kPortrait).set_value_without_notify(index);
    texts.ApplyLangChange();
    EXPECT_EQ(dropdown(kLandscape).caption_text()->text(), index == 0 ? "Deutsch" : "Englisch")
        << "the caption reads the selector's current dropdown, in the stored language";
  }
}

TEST_F(MainSelector, ADropdownWithOneOptionEndsTheRetranslation) {
  open_menu();
  dropdown(kLandscape).clear_options();
  // The retranslation writes two option texts, and this list has room for one. The failure is not
  // undone: what was translated before it keeps its new text.
  dropdown(kLandscape).add_options({"only"});
  // A marker that must be gone afterwards, as proof that the portrait entry was handled before the
  // failure.
  dropdown(kPortrait).set_option_text(0, "before");
  // ApplyLangChange reads the language file again, so the new texts show without reopening the
  // scene.
  resources.write("Languages/de.txt", "title=Neu\nlang.de=Deutsch (neu)\nlang.en=Englisch (neu)\n");
  EXPECT_THROW(phone.component<TextUIController>("Managers/Selector").ApplyLangChange(), Failure);
  EXPECT_EQ(text("Canvas/Portrait/Title"), "Neu");
  EXPECT_EQ(dropdown(kPortrait).options()[0], "Deutsch (neu)") << "the entry before it is done";
  EXPECT_EQ(dropdown(kLandscape).options()[0], "only");
}

TEST_F(MainSelector, AMissingLanguageFileChangesNoText) {
  open_menu();
  // Removed only after the menu is open, so the German table is loaded and the failure comes from
  // the choice itself.
  std::filesystem::remove(resources.root / "Languages/en.txt");
  dropdown(kPortrait).set_value(1);
  // The code is stored before the file is read, so it stays stored although the load fails. The
  // exception ends in the log and does not reach this test, because SelectLang runs as the
  // dropdown's handler.
  EXPECT_EQ(phone.prefs().get_string("_language"), "en");
  EXPECT_TRUE(phone.logged(LogLevel::error, "LangDropDown.SelectLang failed"));
  EXPECT_EQ(text("Canvas/Portrait/Title"), "Hauptmenü");
}

TEST_F(MainSelector, TheMirroringHandlersKeepTheCopiesEqual) {
  open_menu();
  phone.log().clear();
  // The copies are made unequal without notifying, so only the handler called next can bring them
  // together. ChangeLayOutForLandscap copies landscape to portrait, ChangeLayoutPortrait the other
  // way round.
  dropdown(kLandscape).set_value_without_notify(1);
  selector().ChangeLayOutForLandscap();
  EXPECT_EQ(dropdown(kPortrait).value(), 1);
  // Index 1 leaves the flag alone; only the call with index 0 further down stores it.
  EXPECT_FALSE(phone.prefs().has_key("LangMood"));
  EXPECT_EQ(phone.lines().front(), "1 - 0");

  dropdown(kLandscape).set_value_without_notify(0);
  selector().ChangeLayOutForLandscap();
  EXPECT_EQ(dropdown(kPortrait).value(), 0);
  EXPECT_EQ(phone.prefs().get_int("LangMood", -1), 0) << "index 0 stores the language-layout flag";

  // Emptied again so that the front line is the one ChangeLayoutPortrait writes.
  phone.log().clear();
  dropdown(kPortrait).set_value_without_notify(1);
  dropdown(kLandscape).set_value_without_notify(0);
  selector().ChangeLayoutPortrait();
  EXPECT_EQ(phone.lines().front(), "1");
  EXPECT_EQ(dropdown(kLandscape).value(), 1);
}

TEST_F(MainSelector, TheShownCopyIsTheCurrentDropdown) {
  open_menu();
  EXPECT_EQ(selector().drp.try_get(), &dropdown(kPortrait));
  phone.node("Canvas/Landscape").set_active(true);
  phone.node("Canvas/Portrait").set_active(false);
  // The selector picks up the switch while a frame runs, so one step is needed before drp names
  // the other copy.
  sim.step();
  EXPECT_EQ(selector().drp.try_get(), &dropdown(kLandscape));
}

TEST_F(MainSelector, TheTranslatorsTranslateOnceWhenTheSceneOpens) {
  open_menu();
  EXPECT_EQ(text("Canvas/Portrait/Subtitle"), "Untertitel");
  EXPECT_EQ(phone.component<TextMeshText>("Canvas/Portrait/Back").text(), "Zurück") << "the default key is Back";
  // This retranslates the texts bound to TextUIController, such as the title, but the translators
  // ran once at the opening and keep their German text. Opening the menu again makes them read the
  // newly stored language.
  dropdown(kPortrait).set_value(1);
  EXPECT_EQ(text("Canvas/Portrait/Subtitle"), "Untertitel") << "until the scene opens again";
  open("menu");
  EXPECT_EQ(text("Canvas/Portrait/Subtitle"), "Subtitle");
  EXPECT_EQ(phone.component<TextMeshText>("Canvas/Portrait/Back").text(), "Back");
}

TEST_F(MainSelector, FindspriteNeedsTheTaggedSelector) {
  phone.prefs().set_int("_language_index", 1);
  open("start");
  // Opened without running a frame, so the tag can be taken away before findsprite looks for it in
  // its first frame. With the tag in place, the stored index 1 would give the English flag.
  phone.open_scene("menu");
  phone.node("Managers/Selector").set_tag("");
  sim.step();
  EXPECT_TRUE(phone.logged(LogLevel::error, "findsprite.first frame failed on 'Managers/Flag': no active node bears the tag 'lngdrp'"));
  EXPECT_EQ(sprite(), "") << "the picture stays as written";
}

TEST(MainSelectorRestart, TheChoiceSurvivesARestartThroughTheStoreFile) {
  // Declared before the Sim, so it is destroyed after it and the resource folder outlasts the
  // phones that read it.
  I18nResources resources;
  Sim sim;
  // The random suffix keeps runs at the same time from sharing a store.
  const auto data = std::filesystem::temp_directory_path() / ("rescue-ar-i18n-store-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(data);
  // Both phones get the same options and so the same data folder; the store file in it is the only
  // thing that carries the choice from one to the other.
  const SimPhoneOptions options{.resources = resources.root, .store_on_disk = true, .data_dir = data};
  {
    Sim::Phone& phone = sim.add_phone("before", options);
    phone.open_scene("start");
    sim.step();
    phone.open_scene("menu");
    sim.step_seconds(1.0);
    // Chosen after the delayed restore, with notification, so that SelectLang stores index and
    // code.
    phone.component<Dropdown>(kPortrait).set_value(1);
    sim.step();
    // The first phone is gone before the second is added, as in a real restart. The reference to
    // it ends with this block.
    sim.remove_phone(phone);
  }
  Sim::Phone& phone = sim.add_phone("after", options);
  phone.open_scene("start");
  sim.step();
  EXPECT_EQ(phone.component<Text>("Canvas/Title").text(), "Main menu");
  phone.open_scene("menu");
  sim.step_seconds(1.0);
  EXPECT_EQ(phone.component<Dropdown>(kPortrait).value(), 1);
  EXPECT_EQ(phone.component<Text>("Canvas/Portrait/Title").text(), "Main menu");
  EXPECT_EQ(phone.component<Image>("Canvas/Portrait/Flag").sprite().path, "sprites/flag_en.png");
  // The phone goes before its data folder is deleted, so nothing still uses the store file.
  sim.remove_phone(phone);
  std::filesystem::remove_all(data);
}
