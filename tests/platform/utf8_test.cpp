// Repairing text that should be UTF-8: what is well-formed stays byte for byte, each bad sequence
// becomes one U+FFFD, and the first bad line is named.

#include "platform/services/utf8.h"

#include <gtest/gtest.h>

using namespace platform;

// Runs a table of byte strings through repair_utf8, which rewrites its argument in place, and
// checks the resulting text, the replacement count and the 1-based number of the first bad line.
TEST(RepairUtf8, ReplacesEachBadSequenceOnce) {
  struct Case {
    const char* name;
    std::string in, out;
    std::size_t replaced, first_line;
  };
  const std::string r = "\xEF\xBF\xBD";
  // Where nothing is replaced, first_line is 0, since lines count from 1. The pair 80 80 counts as
  // one replacement; C0 AF and E0 80 AF, parted by '|', count as two.
  const Case cases[] = {
      {"ASCII", "plain text\nover lines\n", "plain text\nover lines\n", 0, 0},
      {"two to four bytes", "Gr\xC3\xBC\xC3\x9F \xE2\x80\x9E\xF0\x9F\x9A\x92", "Gr\xC3\xBC\xC3\x9F \xE2\x80\x9E\xF0\x9F\x9A\x92", 0, 0},
      {"Latin-1", "Zur\xFC" "ck", "Zur" + r + "ck", 1, 1},
      {"stray continuation bytes", "a\x80\x80" "b", "a" + r + "b", 1, 1},
      {"truncated at the end", "ok\n\nend\xE2\x80", "ok\n\nend" + r, 1, 3},
      {"truncated before ASCII", "\xE2\x80x", r + "x", 1, 1},
      {"overlong", "\xC0\xAF|\xE0\x80\xAF", r + "|" + r, 2, 1},
      {"surrogate", "\xED\xA0\x80", r, 1, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", r, 1, 1},
      {"long ASCII run, then one bad byte", std::string(37, 'x') + "\n\xFF", std::string(37, 'x') + "\n" + r, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is const, so the repair works on a copy.
    std::string text = c.in;
    const Utf8Repair repair = repair_utf8(text);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(repair.replaced, c.replaced);
    EXPECT_EQ(repair.first_line, c.first_line);
  }
}
