// The language files' reader: the input is read as a language file (a key met twice is its
// documented failure); what it read, written out again as a language file, must read back to the
// same table.

#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "i18n/GameMultiLang.h"
#include "platform/core/failure.h"

namespace {

// A value as a file holds it: each line break as backslash and n.
std::string escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameMultiLang::Table read;
  try {
    GameMultiLang::read_entries(fuzz::text_of(data, size), read);
  } catch (const platform::Failure&) {
  }
  // A value that ends with a carriage return came from a last line without a line feed; written
  // with one, the pair would end the line instead, so such an entry goes last, without it.
  std::string file, last;
  GameMultiLang::Table expected;
  for (const auto& [key, value] : read) {
    if (key.find('=') != std::string::npos || key.find('\n') != std::string::npos || (!key.empty() && key[0] == '#'))
      std::abort();
    const std::string line = key + "=" + escaped(value);
    if (!value.empty() && value.back() == '\r') {
      if (!last.empty()) continue;
      last = line;
    } else {
      file += line + "\n";
    }
    expected.emplace(key, value);
  }
  GameMultiLang::Table again;
  GameMultiLang::read_entries(file + last, again);
  if (again != expected) std::abort();
  return 0;
}
