/*
 * Percent-escapes text one byte at a time. Both public functions share one loop and differ only in
 * the test that says which bytes stay.
 */
#include "platform/services/uri.h"

namespace platform {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool reserved(unsigned char c) {
  return std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

template <class Keep>
std::string escape(std::string_view text, Keep keep) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Made unsigned first, since a byte above 127 may be negative as a char and would index
    // outside the table: 0xC3 gives digits 12 and 3, so "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string escape_uri(std::string_view text) {
  return escape(text, [](unsigned char c) { return unreserved(c) || reserved(c); });
}

std::string escape_uri_component(std::string_view text) { return escape(text, unreserved); }

}  // namespace platform
