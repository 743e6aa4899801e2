#include "platform/services/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed sequence at `p`, or 0. The ranges of the second byte are those
// of the Unicode standard's table of well-formed UTF-8 byte sequences.
std::size_t sequence_at(const unsigned char* p, std::size_t left) {
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return length;
}

}  // namespace

Utf8Repair repair_utf8(std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, most of any text of ours, eight bytes at a time.
    if (std::uint64_t word; n - i >= 8 && (std::memcpy(&word, bytes + i, 8), (word & 0x8080808080808080u) == 0)) {
      i += 8;
      continue;
    }
    const std::size_t length = sequence_at(bytes + i, n - i);
    if (length == 0) break;
    i += length;
  }
  if (i == n) return {};

  Utf8Repair repair;
  repair.first_line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
  std::string out(text, 0, i);
  out.reserve(n + 16);
  while (i < n) {
    const std::size_t length = sequence_at(bytes + i, n - i);
    if (length > 0) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    // One replacement for the bad lead byte and the continuation bytes that follow it.
    ++repair.replaced;
    out += kReplacement;
    ++i;
    while (i < n && bytes[i] >= 0x80 && bytes[i] <= 0xBF) ++i;
  }
  text = std::move(out);
  return repair;
}

}  // namespace platform
