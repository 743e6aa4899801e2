#pragma once
// The localization table: one comma-separated text resource "Localization" that holds every
// language side by side. Its header row names the languages (after a title cell for the id
// column); every further row is a text id and its text in each language, in header order. Read
// at most once per App for the language list and once for the rows, then served from memory.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class App;
}

class CSV {
 public:
  using Dictionary = std::unordered_map<std::string, std::vector<std::string>>;

  // Class-wide, per App: both caches start empty and fill themselves on first use.
  struct Shared {
    std::vector<std::string> languageList;
    Dictionary languageDictionary;
  };
  static std::vector<std::string>& languageList(platform::App& app);
  static Dictionary& languageDictionary(platform::App& app);

  // The language names of the header row, in column order (the cache itself).
  static const std::vector<std::string>& GetAvailableLanguages(platform::App& app);
  // The text of `Id` in language column `languageIndex` (0: the first after the id column).
  // Fails for an id that is not in the table and for a column the row does not have.
  static const std::string& GetTextFromId(platform::App& app, const std::string& Id, int languageIndex);
  // The fields of one record, left to right; at each place the first rule that fits, then one
  // comma after it if there is one:
  //   1. a comma, carriage return or line feed is next: an empty field (a carriage return or line
  //      feed is passed over, a comma consumed);
  //   2. a double quote, one or more characters that are each not a double quote or are a pair
  //      of them, a closing double quote: the text between the outer quotes, pairs kept as pairs;
  //   3. one or more characters that are not a comma, carriage return or line feed, as they are.
  // Nothing fits at the end, so a trailing comma adds no field. Needs no App.
  static std::vector<std::string> Splitline(std::string_view line);

  // Adds the rows of the table's text (every record after the header that has at least two
  // fields) to `into`, in order. An id that is already there throws Failure; the rows before it
  // stay. Needs no App.
  static void read_rows(std::string_view text, Dictionary& into);
};
