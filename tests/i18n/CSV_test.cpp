// The localization table: the three field rules in their order (quoted cells keep doubled quotes,
// a quoted empty cell is a bare field, a trailing comma adds nothing, a trailing carriage return
// adds an empty field), records and the header, the two caches, and the failures of a missing
// table, a missing id, a short row and an id met twice.

#include "i18n/CSV.h"

#include "i18n_fixture.h"
#include "platform/core/failure.h"

using namespace platform;
using Fields = std::vector<std::string>;

// Each case gives one record and the exact fields it must split into, so a change in the order of
// the rules shows up as a different list.
TEST(Splitline, TakesTheFirstRuleThatFits) {
  struct Case {
    const char* line;
    Fields fields;
  };
  // A rest that starts with a quote is tried as a quoted cell first. For "a"" the cell ends at its
  // second quote and gives a, and the lone quote left over becomes a bare field. Where no quoted
  // cell fits, as with the unclosed one, the quotes stay in the text. In a,b\r the bare field b
  // stops before the carriage return, which then adds an empty field; in a,b, the comma is
  // consumed together with b, so nothing follows.
  const Case cases[] = {
      {"hello,Hello,Hallo", {"hello", "Hello", "Hallo"}},
      {"a,\"one, two\",b", {"a", "one, two", "b"}},
      {"a,\"say \"\"hi\"\"\",b", {"a", "say \"\"hi\"\"", "b"}},
      {"a,\"\",b", {"a", "\"\"", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,b,", {"a", "b"}},
      {"a,b\r", {"a", "b", ""}},
      {"a,\r", {"a", ""}},
      {"id\r", {"id", ""}},
      {"", {}},
      {",", {""}},
      {",,", {"", ""}},
      {"\r\r", {"", ""}},
      {"say \"hi\" there,x", {"say \"hi\" there", "x"}},
      {"\"quoted\"rest,x", {"quoted", "rest", "x"}},
      {"\"a\r\nb\",c", {"a\r\nb", "c"}},
      {"\"unclosed,x", {"\"unclosed", "x"}},
      {"\"a\"\"", {"a", "\""}},
      {"\"\"\"", {"\"\"\""}},
      {"\"\"\"\"", {"\"\""}},
      {"\"\"x\",y", {"\"\"x\"", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CSV::Splitline(c.line), c.fields);
  }
}

TEST(Splitline, EndsOnLongRunsOfEmptyFields) {
  // Every carriage return yields one empty field without consuming a character, so the splitter
  // has to step past the place itself. If it did not, this call would never return.
  const std::string returns(100000, '\r');
  EXPECT_EQ(CSV::Splitline(returns).size(), returns.size());
  // Each comma is consumed with the empty field before it, and the end of the line adds none, so
  // the count equals the number of commas.
  const std::string commas(100000, ',');
  EXPECT_EQ(CSV::Splitline(commas).size(), commas.size());
}

TEST(CsvRows, RecordsAfterTheHeaderWithTwoFieldsOrMore) {
  CSV::Dictionary rows;
  // The first field is the id and the others are its texts. The empty line splits into no fields
  // and "alone" into one, so neither makes a row, while "bye,Bye" has the two that are needed.
  CSV::read_rows("Key,English,German\nhello,Hello,Hallo\n\nalone\nbye,Bye\n", rows);
  EXPECT_EQ(rows, (CSV::Dictionary{{"hello", {"Hello", "Hallo"}}, {"bye", {"Bye"}}}));
}

TEST(CsvRows, AnIdMetTwiceKeepsTheRowsBeforeIt) {
  CSV::Dictionary rows;
  // The third record repeats a and ends the read: a keeps its first text, b stays, and c is never
  // reached.
  EXPECT_THROW(CSV::read_rows("Key,English\na,1\nb,2\na,3\nc,4\n", rows), Failure);
  EXPECT_EQ(rows, (CSV::Dictionary{{"a", {"1"}}, {"b", {"2"}}}));
}

using CsvTable = I18nTest;

TEST_F(CsvTable, LanguagesAndTexts) {
  resources.write("Localization.csv", "Key,English,German\nhello,Hello,Hallo\n\nshort,Only English\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), (Fields{"English", "German"}));
  // The column counts from zero after the id, in the order of GetAvailableLanguages, so 1 is
  // German here.
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 1), "Hallo");
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 0), "Hello");
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "short", 0), "Only English");
  // The limit is the length of the row itself, not of the header: "short" holds one text, so
  // column 1 fails although the header names two languages.
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "short", 1), Failure) << "the missing column only";
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "hello", 2), Failure);
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "hello", -1), Failure);
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "missing", 0), Failure);
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "Key", 0), Failure) << "the header is no row";
}

TEST_F(CsvTable, WindowsLineEndsAddAnEmptyColumn) {
  // Records are cut at the line feed alone, so the carriage return stays and splits off an empty
  // last field. The header thus gains a third language with an empty name, and "alone\r" has two
  // fields, enough for a row.
  resources.write("Localization.csv", "Key,English,German\r\nhello,Hello,Hallo\r\nalone\r\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), (Fields{"English", "German", ""}));
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 2), "");
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "alone", 0), "") << "an id alone becomes a row of one empty text";
}

TEST_F(CsvTable, EachCacheFillsOnceAndOnItsOwn) {
  resources.write("Localization.csv", "Key,English\nhello,Hello\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), Fields{"English"});
  EXPECT_TRUE(CSV::languageDictionary(phone.app()).empty()) << "the languages do not fill the rows";
  // The file changes after the languages were read but before the rows are, so the two caches end
  // up holding different versions of the table. That shows which cache answers each call below.
  resources.write("Localization.csv", "Key,Deutsch\nhello,Hallo\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), Fields{"English"}) << "served from memory";
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 0), "Hallo") << "the rows are read on their first use";
  resources.write("Localization.csv", "Key,English\nhello,Changed\n");
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 0), "Hallo");

  // The second phone uses the same resource folder but starts with unfilled caches, so it reads
  // the version written last.
  Sim::Phone& other = sim.add_phone("other", {.resources = resources.root});
  EXPECT_EQ(CSV::GetTextFromId(other.app(), "hello", 0), "Changed") << "each phone has its own caches";
}

TEST_F(CsvTable, AMissingTableFailsAndIsTriedAgain) {
  // A failed read must leave nothing behind that counts as loaded, since the same phone has to
  // succeed once the file is there.
  EXPECT_THROW(CSV::GetAvailableLanguages(phone.app()), Failure);
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "hello", 0), Failure);
  resources.write("Localization.csv", "Key,English\nhello,Hello\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), Fields{"English"});
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "hello", 0), "Hello");
}

TEST_F(CsvTable, AHeaderOfOneCellIsReadAgainNextTime) {
  // Without the id cell no language is left. An empty list does not count as filled, so the next
  // call reads the file again and finds the new column.
  resources.write("Localization.csv", "Key\n");
  EXPECT_TRUE(CSV::GetAvailableLanguages(phone.app()).empty());
  resources.write("Localization.csv", "Key,English\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(phone.app()), Fields{"English"});
}

TEST_F(CsvTable, AnIdMetTwiceKeepsTheRowsBeforeItAndIsNotReadAgain) {
  resources.write("Localization.csv", "Key,English\na,1\na,2\nb,3\n");
  // The first lookup throws while the rows are being filled, but the row read before the repeated
  // id stays in the cache. The cache then counts as filled, so the second lookup answers "1"
  // without throwing, and b, which came after the repetition, is missing for good.
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "a", 0), Failure);
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "a", 0), "1");
  EXPECT_THROW(CSV::GetTextFromId(phone.app(), "b", 0), Failure);
}

TEST_F(CsvTable, OddTablesDoNotStopTheApp) {
  std::string large = "Key,English,German\n";
  // The table grows past 10 MiB (10 << 20 bytes). Each first text is quoted and holds a comma, so
  // a wrong split would show in the lookup of id77.
  for (int i = 0; large.size() < (10u << 20); ++i)
    large += "id" + std::to_string(i) + ",\"Text, " + std::to_string(i) + "\"," + std::string(60, 'x') + "\n";
  resources.write("Localization.csv", large);
  EXPECT_EQ(CSV::GetTextFromId(phone.app(), "id77", 0), "Text, 77");

  // Each odd table gets a phone of its own, because the caches of the one before are already
  // filled.
  Sim::Phone& latin = sim.add_phone("latin", {.resources = resources.root});
  // The literal is split after \xFC because the c of "ck" would otherwise be read as a further hex
  // digit. The lone byte is no valid UTF-8 and comes back as the replacement character, EF BF BD.
  resources.write("Localization.csv", "\xEF\xBB\xBFKey,English,Deutsch\nback,Back,Zur\xFC" "ck\n");
  EXPECT_EQ(CSV::GetAvailableLanguages(latin.app()), (Fields{"English", "Deutsch"}));
  EXPECT_EQ(CSV::GetTextFromId(latin.app(), "back", 1), "Zur\xEF\xBF\xBD" "ck");
  EXPECT_TRUE(latin.logged(LogLevel::warning, "Localization is not UTF-8 from line 2 on"));

  Sim::Phone& empty = sim.add_phone("empty", {.resources = resources.root});
  resources.write("Localization.csv", "");
  EXPECT_TRUE(CSV::GetAvailableLanguages(empty.app()).empty());
  EXPECT_THROW(CSV::GetTextFromId(empty.app(), "back", 0), Failure);
}
