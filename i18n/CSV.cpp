#include "i18n/CSV.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/services/resources.h"
#include "platform/services/utf8.h"

using platform::Failure;

namespace {

constexpr const char* kTable = "Localization";

bool ends_field(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Where a quoted field that opens at `open` closes, or npos when rule 2 does not fit there. The
// characters inside are taken greedily (a pair of quotes as one); when the record ends before a
// lone closing quote, the last pair taken gives its first quote back as the closing one, as a
// backtracking scanner does, provided a character is left before it.
std::size_t closing_quote(std::string_view line, std::size_t open) {
  std::size_t i = open + 1;
  std::size_t last_pair = std::string_view::npos;
  while (i < line.size()) {
    if (line[i] != '"') {
      ++i;
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      last_pair = i;
      i += 2;
    } else {
      break;
    }
  }
  if (i < line.size()) return i > open + 1 ? i : std::string_view::npos;
  if (last_pair != std::string_view::npos && last_pair > open + 1) return last_pair;
  return std::string_view::npos;
}

std::string load_table(platform::App& app) {
  std::string text = app.text_resources().text(kTable);
  if (const auto repair = platform::repair_utf8(text); repair.replaced > 0)
    app.log().warning(std::string(kTable) + " is not UTF-8 from line " + std::to_string(repair.first_line) + " on: " +
                      std::to_string(repair.replaced) + " of its byte sequences show as \xEF\xBF\xBD");
  return text;
}

}  // namespace

std::vector<std::string>& CSV::languageList(platform::App& app) { return app.state<Shared>().languageList; }

CSV::Dictionary& CSV::languageDictionary(platform::App& app) { return app.state<Shared>().languageDictionary; }

std::vector<std::string> CSV::Splitline(std::string_view line) {
  std::vector<std::string> fields;
  // One field more than commas, as a row without quoted commas has: the list does not grow field
  // by field.
  fields.reserve(1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')));
  std::size_t p = 0;
  while (p < line.size()) {
    if (ends_field(line[p])) {
      // An empty field: before a comma it takes that comma; before a carriage return or line
      // feed it takes nothing, and the scan moves on by one character, or it would stand there
      // for ever.
      fields.emplace_back();
      ++p;
      continue;
    }
    std::size_t end;
    if (const std::size_t close = line[p] == '"' ? closing_quote(line, p) : std::string_view::npos;
        close != std::string_view::npos) {
      fields.emplace_back(line.substr(p + 1, close - p - 1));
      end = close + 1;
    } else {
      end = p;
      while (end < line.size() && !ends_field(line[end])) ++end;
      fields.emplace_back(line.substr(p, end - p));
    }
    if (end < line.size() && line[end] == ',') ++end;
    p = end;
  }
  return fields;
}

void CSV::read_rows(std::string_view text, Dictionary& into) {
  const std::size_t header_end = text.find('\n');
  if (header_end == std::string_view::npos) return;
  std::size_t start = header_end + 1;
  int record = 1;
  while (start <= text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::vector<std::string> fields = Splitline(text.substr(start, end - start));
    ++record;
    if (fields.size() >= 2) {
      const auto [row, fresh] = into.try_emplace(std::move(fields.front()));
      if (!fresh)
        throw Failure(std::string(kTable) + ": line " + std::to_string(record) + ": the id '" + row->first +
                      "' is there a second time; the rows after it are not read");
      fields.erase(fields.begin());
      row->second = std::move(fields);
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
}

const std::vector<std::string>& CSV::GetAvailableLanguages(platform::App& app) {
  auto& list = languageList(app);
  if (!list.empty()) return list;
  const std::string text = load_table(app);
  list = Splitline(std::string_view(text).substr(0, text.find('\n')));
  if (!list.empty()) list.erase(list.begin());
  return list;
}

const std::string& CSV::GetTextFromId(platform::App& app, const std::string& Id, int languageIndex) {
  auto& rows = languageDictionary(app);
  if (rows.empty()) read_rows(load_table(app), rows);
  const auto row = rows.find(Id);
  if (row == rows.end()) throw Failure(std::string(kTable) + " has no id '" + Id + "'");
  if (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= row->second.size())
    throw Failure("the row '" + Id + "' of " + kTable + " has " + std::to_string(row->second.size()) +
                  " texts: none for language " + std::to_string(languageIndex));
  return row->second[static_cast<std::size_t>(languageIndex)];
}
