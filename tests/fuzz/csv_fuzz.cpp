// The localization table's reader: every record of the input is split into fields, and the whole
// input read as a table (an id met twice is its documented failure). A record without double
// quotes is also split by the rules written out plainly, which must give the same fields.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "i18n/CSV.h"
#include "platform/core/failure.h"

namespace {

// The field rules for a record without double quotes: at each place an empty field before a
// comma, carriage return or line feed (a comma after it consumed, else the place passed over),
// or the characters up to the next of them, and one comma after them.
std::vector<std::string> plain_fields(std::string_view line) {
  const auto stop = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = at;
    while (end < line.size() && !stop(line[end])) ++end;
    out.emplace_back(line.substr(at, end - at));
    if (end < line.size() && line[end] == ',') ++end;
    at = end == at ? at + 1 : end;
  }
  return out;
}

void split_records(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t feed = std::min(text.find('\n', start), text.size());
    const std::string_view record = text.substr(start, feed - start);
    const std::vector<std::string> fields = CSV::Splitline(record);
    std::size_t length = 0;
    for (const auto& f : fields) length += f.size();
    if (length > record.size()) std::abort();
    if (record.find('"') == std::string_view::npos && fields != plain_fields(record)) std::abort();
    start = feed + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text_of(data, size);
  split_records(text);
  CSV::Dictionary rows;
  try {
    CSV::read_rows(text, rows);
  } catch (const platform::Failure&) {
  }
  return 0;
}
