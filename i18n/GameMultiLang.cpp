/*
 * Keeps one language's texts per App as a table from key to text and answers lookups from it.
 * Creating a component leads to LoadLanguage, which takes the language code from the preferences,
 * loads the matching text resource and has read_entries fill the table. Table and instance handle
 * live in the App's state rather than in a component, so GetTraduction needs only the App, but it
 * throws until LoadLanguage has run there once.
 */
#include "i18n/GameMultiLang.h"

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"
#include "platform/services/resources.h"
#include "platform/services/utf8.h"

using platform::Failure;
using platform::Handle;

Handle<GameMultiLang>& GameMultiLang::Instance(platform::App& app) { return app.state<Shared>().Instance; }

std::optional<GameMultiLang::Table>& GameMultiLang::Fields(platform::App& app) { return app.state<Shared>().Fields; }

// The code becomes part of a resource path, so only ASCII letters, digits, hyphen and underscore
// pass: "en-US" does, "a/b" and an empty code do not.
bool GameMultiLang::language_code(std::string_view code) {
  if (code.empty()) return false;
  for (const char c : code) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

namespace {

// The value as the user reads it: every backslash followed by n, as typed in the file, is a line
// break. No other escape exists.
std::string unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t from = 0;
  // The pattern is two characters, a backslash and an n, hence the step of 2. For a\nb as typed,
  // the match is at 1, "a" and a line break are written, and the scan resumes at 3 with "b".
  for (std::size_t at = value.find("\\n"); at != std::string_view::npos; at = value.find("\\n", from)) {
    out.append(value.substr(from, at - from));
    out += '\n';
    from = at + 2;
  }
  out.append(value.substr(from));
  return out;
}

}  // namespace

// Adds to `fields` without clearing it, so a key already in there counts as a duplicate too. When
// that throws, the entries read before it stay.
void GameMultiLang::read_entries(std::string_view text, Table& fields) {
  std::size_t start = 0;
  int line_number = 0;
  while (start <= text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, end - start);
    // A carriage return ends a line only together with the line feed after it.
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_number;
    const std::size_t equals = line.find('=');
    // An equals sign was found, so the line is not empty and front() is valid. The first one
    // splits the line: a=b=c gives the key "a" and the text "b=c".
    if (equals != std::string_view::npos && line.front() != '#') {
      const std::string_view key = line.substr(0, equals);
      if (!fields.try_emplace(std::string(key), unescape(line.substr(equals + 1))).second)
        throw Failure("line " + std::to_string(line_number) + ": the key '" + std::string(key) +
                      "' is there a second time; the lines after it are not read");
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
}

void GameMultiLang::LoadLanguage() {
  platform::App& a = app();
  auto& fields = Fields(a);
  if (!fields) fields.emplace();
  // Emptied before anything can fail, so a failed load leaves an empty or partly filled table, not
  // the previous language.
  fields->clear();

  std::string code = a.prefs().get_string("_language", defaultLang);
  if (!language_code(code)) {
    a.log().warning("The stored language '" + code + "' is not a language code; '" + defaultLang + "' is used");
    code = defaultLang;
  }
  a.log().info(code);
  a.log().info(std::to_string(a.prefs().get_int("_language_index", 0)));
  // The fallback -1 stands for "not stored", so a missing index is written as 0; a stored -1 is
  // replaced as well.
  if (a.prefs().get_int("_language_index", -1) == -1) a.prefs().set_int("_language_index", 0);
  // The fallback defaultLang has not been checked yet, and this has to happen before it goes into
  // the path.
  if (!language_code(code)) throw Failure("the default language '" + code + "' is not a language code");

  const std::string path = "Languages/" + code;
  std::string text = a.text_resources().text(path);
  if (const auto repair = platform::repair_utf8(text); repair.replaced > 0)
    a.log().warning(path + " is not UTF-8 from line " + std::to_string(repair.first_line) + " on: " +
                    std::to_string(repair.replaced) + " of its byte sequences show as \xEF\xBF\xBD");
  try {
    read_entries(text, *fields);
  } catch (const Failure& e) {
    throw Failure(path + ": " + e.what());
  }
  if (fields->empty()) a.log().warning(path + " holds no entries");
}

// Returns a copy, which stays valid when a later load clears the table. An unknown key is logged
// and gives nullopt; only a table that was never loaded throws.
std::optional<std::string> GameMultiLang::GetTraduction(platform::App& app, const std::string& key) {
  const auto& fields = Fields(app);
  if (!fields) throw Failure("no language is loaded yet: the start scene is to hold a GameMultiLang");
  if (const auto it = fields->find(key); it != fields->end()) return it->second;
  app.log().error("There is no key with name: [" + key + "] in your text files");
  return std::nullopt;
}

// The first one of the App stays across loads; one in a later scene only reloads the table and
// removes itself.
void GameMultiLang::on_created() {
  auto& instance = Instance(app());
  if (!instance) {
    instance = Handle<GameMultiLang>(this);
    app().keep_across_loads(node());
  } else {
    app().destroy(node());
  }
  // Runs in both cases, so a later scene's component refills the shared table using its own
  // defaultLang as the fallback.
  LoadLanguage();
}

namespace {
const platform::Registration<GameMultiLang> registration("GameMultiLang", [](auto& t) {
  t.field("defaultLang", &GameMultiLang::defaultLang);
  t.handler("LoadLanguage", &GameMultiLang::LoadLanguage);
});
}  // namespace
