// The language files: the format (lines, comments, keys and values as they stand, the one
// escape, a key met twice), the load of the stored language with its defaults and refusals, files
// that are missing, empty, not UTF-8 or very large, the lookup and its error line, and the one
// persistent instance.

#include "i18n/GameMultiLang.h"

#include "i18n_fixture.h"
#include "platform/core/failure.h"
#include "platform/core/scene.h"

using namespace platform;
using Table = GameMultiLang::Table;

namespace {

// Reads into a fresh table and lets a Failure through to the test. Tests that need the entries
// kept after a failure call read_entries on a table of their own.
Table read(std::string_view text) {
  Table t;
  GameMultiLang::read_entries(text, t);
  return t;
}

}  // namespace

TEST(LanguageFile, SixLinesGiveFourEntries) {
  // Only the first equals sign separates, so a=b=c gives the value b=c. A # marks a comment in the
  // first column only, which makes " #k" a key with its leading space. The doubled backslash in
  // this literal is one backslash in the file, and with the n it becomes a line break.
  const Table t = read("title=Main menu\n#comment=not an entry\n\na=b=c\n #k=v\nlines=one\\ntwo\n");
  EXPECT_EQ(t, (Table{{"title", "Main menu"}, {"a", "b=c"}, {" #k", "v"}, {"lines", "one\ntwo"}}));
}

TEST(LanguageFile, KeysAndValuesAreTakenAsTheyStand) {
  struct Case {
    const char* text;
    Table table;
  };
  // Nothing is trimmed, so the blanks around the equals sign belong to key and value. An empty key
  // and an empty value are both entries, whereas a line without an equals sign is skipped without
  // an error.
  const Case cases[] = {
      {"key = value\n", {{"key ", " value"}}},
      {"=empty key\nempty value=\n", {{"", "empty key"}, {"empty value", ""}}},
      {"no equals sign\n# a heading\n\n", {}},
      {"last line=without a line feed", {{"last line", "without a line feed"}}},
      // A lone carriage return ends no line; one before a line feed belongs to the line end.
      {"a=x\ry\r\nb=z\r\r\n", {{"a", "x\ry"}, {"b", "z\r"}}},
      // Backslash-n is the only escape: other backslashes stay, and a second backslash before n
      // stays in front of the break.
      {"p=C:\\temp\\file\nq=\\\\n\nr=end\\", {{"p", "C:\\temp\\file"}, {"q", "\\\n"}, {"r", "end\\"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), c.table);
  }
}

TEST(LanguageFile, WindowsAndUnixLineEndsGiveTheSameTable) {
  const std::string unix_text = "# menu\ntitle=Main menu\n\nback=Back\nhint=one\\ntwo\n";
  std::string windows_text;
  // Only real line feeds are replaced. The \n inside hint is a backslash and a letter here, so it
  // passes through unchanged.
  for (char c : unix_text) windows_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(read(windows_text), read(unix_text));
  // Guards the comparison above, which two empty tables would also pass.
  EXPECT_EQ(read(unix_text).size(), 3u);
}

TEST(LanguageFile, AKeyMetTwiceEndsTheReadAndKeepsWhatCameBefore) {
  Table t;
  try {
    GameMultiLang::read_entries("a=1\nb=2\na=3\nc=4\n", t);
    FAIL() << "a key met twice was accepted";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "line 3: the key 'a' is there a second time; the lines after it are not read");
  }
  EXPECT_EQ(t, (Table{{"a", "1"}, {"b", "2"}}));
}

TEST(LanguageFile, LanguageCodesArePlainNames) {
  // The code becomes part of a resource name such as Languages/fr, so letters, digits, hyphen and
  // underscore pass, while an empty code, dots, slashes, blanks, line breaks and letters like ü
  // are refused.
  for (const char* good : {"de", "en", "pt-BR", "zh_Hant", "x1"}) EXPECT_TRUE(GameMultiLang::language_code(good)) << good;
  for (const char* bad : {"", "../de", "de/en", "de.txt", "de ", "ü", "/etc/passwd", "de\n"})
    EXPECT_FALSE(GameMultiLang::language_code(bad)) << bad;
}

using LanguageLoad = I18nTest;

TEST_F(LanguageLoad, WithNothingStoredTheDefaultLoadsAndTheIndexBecomesZero) {
  open("start");
  // The load stores the index but not the code. A later start therefore still follows the scene's
  // defaultLang until a language is chosen.
  EXPECT_FALSE(phone.prefs().has_key("_language"));
  // The fallback of -1 tells a stored 0 from a key that is not there.
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
  EXPECT_EQ(text("Canvas/Title"), "Hauptmenü") << "the scene's defaultLang is de";
  // The search compares whole lines, so a longer message that merely contains "de" or "0" does not
  // count.
  const auto lines = phone.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "de"), lines.end()) << "the code is logged";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0"), lines.end()) << "the index is logged";
}

TEST_F(LanguageLoad, ABehaviourOfItsOwnDefaultsToEnglish) {
  EXPECT_EQ(GameMultiLang().defaultLang, "en");
  Node& n = phone.add_node("Language");
  // Added in code, the behaviour gets no fields from a scene file and keeps the default of the
  // class, unlike the one in the start scene.
  n.add_component<GameMultiLang>();
  sim.step();
  EXPECT_EQ(GameMultiLang::GetTraduction(phone.app(), "title"), "Main menu");
}

TEST_F(LanguageLoad, TheStoredCodeWins) {
  phone.prefs().set_string("_language", "en");
  // Code and index are separate keys: the code picks the file, and the load writes the index only
  // when it is missing.
  phone.prefs().set_int("_language_index", 1);
  open("start");
  EXPECT_EQ(text("Canvas/Title"), "Main menu");
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 1) << "an index that is there is left alone";
}

TEST_F(LanguageLoad, AStoredValueThatIsNoLanguageCodeIsNotAPath) {
  // This file lies beside the Languages folder, where ../secret would lead. If the stored value
  // were used as a path, its title would show instead of the German one.
  resources.write("secret.txt", "title=not a language file\n");
  for (const char* stored : {"../secret", "/etc/hostname", "de/../../secret", ""}) {
    SCOPED_TRACE(stored);
    phone.prefs().set_string("_language", stored);
    // All rounds share one phone, so the log is emptied to make sure the warning comes from this
    // opening.
    phone.log().clear();
    open("start");
    EXPECT_EQ(text("Canvas/Title"), "Hauptmenü");
    EXPECT_TRUE(phone.logged(LogLevel::warning, "The stored language '" + std::string(stored) +
                                                    "' is not a language code; 'de' is used"));
  }
}

TEST_F(LanguageLoad, AMissingFileLeavesAnEmptyTableAndEveryLookupLogs) {
  // "fr" is a valid code, so it is not replaced by the default; the load fails only because there
  // is no such file.
  phone.prefs().set_string("_language", "fr");
  open("start");
  EXPECT_TRUE(phone.logged(LogLevel::error, "GameMultiLang.created failed on 'Language'")) << "kept across loads, its node is a root";
  EXPECT_TRUE(phone.logged(LogLevel::error, "there is no text resource 'Languages/fr'"));
  // After a failed load the table is present but empty. Lookups then log and return nothing, while
  // without any load they throw, as ALookupBeforeAnyLoadFails shows.
  ASSERT_TRUE(GameMultiLang::Fields(phone.app()).has_value());
  EXPECT_TRUE(GameMultiLang::Fields(phone.app())->empty());
  EXPECT_EQ(text("Canvas/Title"), "") << "none shows as an empty text";
  EXPECT_TRUE(phone.logged(LogLevel::error, "There is no key with name: [title] in your text files"));
  EXPECT_EQ(GameMultiLang::GetTraduction(phone.app(), "back"), std::nullopt);
}

TEST_F(LanguageLoad, AKeyMetTwiceKeepsTheEntriesBeforeIt) {
  // The third line repeats title, so Back on the fourth is never read and the first title stays.
  resources.write("Languages/de.txt", "title=Hauptmenü\nsubtitle=Eins\ntitle=Zweimal\nBack=Zurück\n");
  open("start");
  EXPECT_TRUE(phone.logged(LogLevel::error, "Languages/de: line 3: the key 'title' is there a second time"));
  EXPECT_EQ(*GameMultiLang::Fields(phone.app()), (Table{{"title", "Hauptmenü"}, {"subtitle", "Eins"}}));
}

TEST_F(LanguageLoad, ALookupBeforeAnyLoadFails) {
  EXPECT_THROW(GameMultiLang::GetTraduction(phone.app(), "title"), Failure);
}

// Files as other editors and other programs leave them: a byte-order mark, another encoding,
// nothing at all, or ten megabytes.
TEST_F(LanguageLoad, OddFilesLoadWhatCanBeRead) {
  // The title is the text the scene must show. A null warning means that none is looked for, not
  // that the log must hold none.
  struct Case {
    const char* name;
    std::string bytes;
    std::string title;
    const char* warning;
  };
  std::string large;
  for (int i = 0; large.size() < (10u << 20); ++i) large += "key" + std::to_string(i) + "=" + std::string(80, 'x') + "\n";
  // The title comes after more than 10 MiB of other entries, so it is found only if the file is
  // read to its end.
  large += "title=Groß\n";
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBFtitle=Hauptmenü\n", "Hauptmenü", nullptr},
      {"Latin-1", "back=Zur\xFC" "ck\ntitle=Haupt\xFC" "bersicht\n", "Haupt\xEF\xBF\xBD" "bersicht",
       "Languages/de is not UTF-8 from line 1 on: 2 of its byte sequences show as \xEF\xBF\xBD"},
      {"empty", "", "", "Languages/de holds no entries"},
      {"ten megabytes", large, "Groß", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resources.write("Languages/de.txt", c.bytes);
    phone.log().clear();
    open("start");
    EXPECT_EQ(text("Canvas/Title"), c.title);
    if (c.warning) {
      EXPECT_TRUE(phone.logged(LogLevel::warning, c.warning));
    }
    EXPECT_FALSE(phone.logged(LogLevel::error, "failed")) << "the load itself went through";
  }
}

TEST_F(LanguageLoad, OneInstancePersistsAndEveryOpenReloads) {
  open("start");
  Handle<GameMultiLang> first = GameMultiLang::Instance(phone.app());
  ASSERT_TRUE(first);
  // The node has left the start scene for the persistent one, which is why it outlives the load
  // below.
  EXPECT_EQ(first->node().scene(), &phone.app().scenes().persistent());
  // The changed file shows that the later scene's copy still reloads the shared table, although it
  // does not become the instance.
  resources.write("Languages/de.txt", "title=Neu geladen\n");
  phone.app().scenes().load("restart");
  sim.step(2);
  EXPECT_EQ(GameMultiLang::Instance(phone.app()), first) << "the first one stays the instance";
  EXPECT_EQ(phone.app().scenes().persistent().roots().size(), 1u);
  // The surviving node is a root now, so only a second copy could be found under Managers.
  EXPECT_EQ(phone.try_node("Managers/Language"), nullptr) << "the later scene's one removed itself";
  EXPECT_EQ(GameMultiLang::GetTraduction(phone.app(), "title"), "Neu geladen");
}
