#pragma once
// Text that must be UTF-8 (language files, the localization table) but comes from a file that may
// not be: a file saved in another encoding keeps every readable text, and what is not UTF-8 shows
// as the replacement character instead of reaching the renderer as broken bytes.

#include <cstddef>
#include <string>

namespace platform {

struct Utf8Repair {
  // Byte sequences that were not UTF-8, each now U+FFFD.
  std::size_t replaced = 0;
  // The 1-based line of the first of them (lines end at line feeds); 0 when there was none.
  std::size_t first_line = 0;
};

// Replaces, in place, every byte that cannot start a well-formed UTF-8 sequence there (a stray
// continuation byte, the lead of a truncated sequence, an overlong form, a surrogate, a code point
// above U+10FFFF), together with the continuation bytes after it, by one U+FFFD.
Utf8Repair repair_utf8(std::string& text);

}  // namespace platform
