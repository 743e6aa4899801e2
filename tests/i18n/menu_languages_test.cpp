// The main menu's Languages card, played as a trainee plays it at 1080 x 2340: the More tab
// opened, a dropdown tapped and one of its entries tapped. The localization table's labels show
// the language chosen (German, English, Indonesian) and a label on a hidden page keeps its text
// through a change; the word list shows its Indonesian words after "id" is chosen, from the
// stored code too; and the main selector keeps its two entries beside the card's three.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

// The landscape copy has the same subtree under its own name. Defined first because kTable and
// kWords are built from it when the program starts, in the order of the definitions.
const std::string kCard = "Canvas/Portrait/More/Languages/";
const std::string kTable = kCard + "Table/Language";
const std::string kWords = kCard + "Words/Language";
// Paths under kCard. Their order is tied to TableColumn::labels, since the vectors are compared
// place by place: a label added here needs its text at the same place in each column.
const char* const kTableLabels[] = {"Table/Label", "Labels/scenario_single", "Labels/scenario_double",
                                    "Labels/scenario_wall", "Labels/scenario_house"};
const char* const kSaid[] = {"List/ChooseLanguage/Said", "List/Reset/Said", "List/English/Said",
                             "List/Indonesian/Said"};

// `index` is both the dropdown's entry and the column's place in kColumns. The tests look a column
// up by place and then choose its `index`, so the two must agree.
struct TableColumn {
  int index;
  const char* language;
  std::vector<std::string> labels;  // in the order of kTableLabels
};

const TableColumn kColumns[] = {
    {0, "Deutsch",
     {"Sprache wählen", "Unfall mit einem Fahrzeug", "Unfall mit zwei Fahrzeugen", "Aufprall auf eine Mauer",
      "Hausbrand"}},
    {1, "English", {"Choose language", "Single-car crash", "Two-car crash", "Car against a wall", "House fire"}},
    {2, "Bahasa Indonesia",
     {"Pilih bahasa", "Kecelakaan satu mobil", "Kecelakaan dua mobil", "Mobil menabrak tembok", "Kebakaran rumah"}},
};

// In the order of kSaid, which said() follows.
const std::vector<std::string> kEnglishWords = {"Choose Language", "Reset", "English", "Indonesian"};
const std::vector<std::string> kIndonesianWords = {"Pilih Bahasa", "Atur Ulang", "Inggris", "Bahasa Indonesia"};

struct MenuLanguages : ::testing::Test {
  // Declared before `phone`, which is initialised from it.
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  // A value that the scene should find in the store has to be set before this call, as it opens
  // the scene. The size comes first too, so that the scene opens on an upright screen.
  void open_more() {
    phone.app().screen().set_portrait_size(1080, 2340);
    phone.open_scene("MainMenuScene");
    sim.step();
    tab("More");
  }
  void tab(const std::string& name) {
    sim.tap_widget(phone, "Canvas/Portrait/TabBar/" + name + "/Icon");
    sim.step();
  }
  Dropdown& dropdown(const std::string& path) { return phone.component<Dropdown>(path); }
  // Opens the list and taps the entry, as a finger does.
  void choose(const std::string& path, int index) {
    sim.tap_widget(phone, path);
    // A failed assertion leaves only this helper; the calling test goes on with the failure
    // recorded. The list must be open before an entry is tapped, at the middle of its rectangle: x
    // 100 and width 200 give 200.
    ASSERT_TRUE(dropdown(path).expanded()) << path;
    const Rect r = dropdown(path).item_rect(index);
    sim.tap(phone, {r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_EQ(dropdown(path).value(), index) << path;
  }
  std::string text(const std::string& path) { return phone.component<Text>(path).text(); }
  std::vector<std::string> table_labels() {
    std::vector<std::string> out;
    for (const char* label : kTableLabels) out.push_back(text(kCard + label));
    return out;
  }
  std::vector<std::string> said(const std::string& copy = "Portrait") {
    std::vector<std::string> out;
    for (const char* word : kSaid) out.push_back(text("Canvas/" + copy + "/More/Languages/" + word));
    return out;
  }
};

TEST_F(MenuLanguages, TheTableLabelsShowEachLanguageAsChosen) {
  open_more();
  EXPECT_EQ(dropdown(kTable).options(), (std::vector<std::string>{"Deutsch", "English", "Bahasa Indonesia"}));
  EXPECT_EQ(table_labels(), kColumns[0].labels) << "the labels open in the first column";
  // The labels open in column 0, so the order 1, 2, 0 makes each choice a change of the labels,
  // the return to German included.
  for (int index : {1, 2, 0}) {
    const TableColumn& column = kColumns[index];
    SCOPED_TRACE(column.language);
    choose(kTable, column.index);
    EXPECT_EQ(dropdown(kTable).caption_text()->text(), column.language);
    EXPECT_EQ(table_labels(), column.labels);
  }
}

TEST_F(MenuLanguages, ALabelOnAHiddenPageKeepsItsTextThroughAChange) {
  open_more();
  choose(kTable, 1);
  tab("Setting");
  ASSERT_FALSE(phone.node(kCard + "Labels/scenario_house").active_in_hierarchy());
  // Set directly, because the dropdown is on the hidden page as well and cannot be tapped there.
  // From here it holds 2 while the labels keep column 1, until the choice of 0 brings them
  // together again.
  dropdown(kTable).set_value(2);
  EXPECT_EQ(text(kCard + "Labels/scenario_house"), "House fire") << "disabled during the change";
  tab("More");
  EXPECT_EQ(table_labels(), kColumns[1].labels) << "shown again, it changes nothing by itself";
  choose(kTable, 0);
  EXPECT_EQ(table_labels(), kColumns[0].labels) << "it follows the next change";
  EXPECT_EQ(text("Canvas/Landscape/More/Languages/Labels/scenario_house"), "Hausbrand")
      << "the hidden copy's labels follow none of the shown copy's choices";
}

TEST_F(MenuLanguages, TheWordListShowsItsIndonesianWordsOnceIdIsChosen) {
  open_more();
  EXPECT_TRUE(phone.logged("Current language: en"));
  EXPECT_EQ(said(), kEnglishWords);
  choose(kWords, 1);
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "id");
  EXPECT_EQ(dropdown(kWords).caption_text()->text(), "Bahasa Indonesia");
  EXPECT_EQ(said(), kIndonesianWords);
  EXPECT_EQ(dropdown("Canvas/Landscape/More/Languages/Words/Language").value(), 1) << "mirrored";
  EXPECT_EQ(said("Landscape"), kIndonesianWords) << "the other copy's words too";
  choose(kWords, 0);
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "en");
  EXPECT_EQ(said(), kEnglishWords);
}

TEST_F(MenuLanguages, TheStoredIdOpensTheWordListInIndonesian) {
  // Stored before the scene opens and followed by no choice, so what is checked below comes from
  // the stored code alone.
  phone.prefs().set_string("GameLanguage", "id");
  open_more();
  EXPECT_TRUE(phone.logged("Current language: id"));
  EXPECT_EQ(dropdown(kWords).value(), 1);
  EXPECT_EQ(dropdown(kWords).caption_text()->text(), "Bahasa Indonesia");
  EXPECT_EQ(said(), kIndonesianWords);
}

TEST_F(MenuLanguages, AStoredCodeWithoutAnEntryIsSaidAsEnglishAndKeptUntilAChoice) {
  // The list offers `en` and `id`. For `de` it falls back to entry 0 and the English words, but
  // opening writes nothing: the store still says `de` while the card shows English.
  phone.prefs().set_string("GameLanguage", "de");
  open_more();
  EXPECT_EQ(dropdown(kWords).value(), 0);
  EXPECT_EQ(said(), kEnglishWords);
  EXPECT_EQ(phone.prefs().get_string("GameLanguage"), "de");
}

TEST_F(MenuLanguages, TheMainSelectorKeepsItsTwoEntries) {
  open_more();
  // An index that a list of two entries does not have, so an effect on the main selector would
  // show.
  choose(kTable, 2);
  choose(kWords, 1);
  tab("Setting");
  for (const char* copy : {"Portrait", "Landscape"}) {
    const auto& options = dropdown(std::string("Canvas/") + copy + "/Settings/Rows/LanguageRow/Language").options();
    EXPECT_EQ(options, (std::vector<std::string>{"Deutsch", "Englisch"})) << copy;
  }
  EXPECT_FALSE(phone.prefs().has_key("_language")) << "the card's choices are not the main selector's";
}

}  // namespace
