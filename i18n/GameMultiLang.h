#pragma once
// The language files and their lookup: one text resource "Languages/<code>" of key=value lines per
// language, loaded for the stored language into a class-wide table by the one GameMultiLang that
// persists across scene loads, and read by key.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace platform {
class App;
}

class GameMultiLang : public platform::Behaviour {
 public:
  using Table = std::unordered_map<std::string, std::string>;

  // Class-wide: the persistent instance and the table of this App. No table before the first load.
  struct Shared {
    platform::Handle<GameMultiLang> Instance;
    std::optional<Table> Fields;
  };
  static platform::Handle<GameMultiLang>& Instance(platform::App& app);
  static std::optional<Table>& Fields(platform::App& app);

  // The code used while "_language" is absent (or holds no language code).
  std::string defaultLang = "en";

  // Rebuilds the table from the file of the stored language; fails (the table left empty, or
  // holding the entries before a key met twice) when there is no such file or a key repeats.
  void LoadLanguage();
  // The text of `key`; nothing, with an error line, when the table has no such key.
  static std::optional<std::string> GetTraduction(platform::App& app, const std::string& key);

  void on_created() override;

  // Adds the entries of a language file's text to `fields`, in file order. A key that is already
  // there throws Failure naming it and its line; the entries before it stay. Needs no App.
  static void read_entries(std::string_view text, Table& fields);
  // Whether `code` can name a language file: ASCII letters, digits, '-' and '_', not empty. The
  // stored code becomes part of a resource path.
  static bool language_code(std::string_view code);
};
