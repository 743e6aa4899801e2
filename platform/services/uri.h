#pragma once
// Percent-escaping for URIs (RFC 3986). Each byte that is escaped becomes "%" and two upper-case
// hex digits; a text that is not ASCII is escaped byte by byte of its UTF-8.

#include <string>
#include <string_view>

namespace platform {

// For a whole URI: letters, digits, the unreserved marks - . _ ~ and the reserved characters
// : / ? # [ ] @ ! $ & ' ( ) * + , ; = stay, everything else (spaces, quotes, %, control
// characters, non-ASCII) is escaped. A text put into a part of a URI this way keeps the power of
// its reserved characters: a "&" starts a new query field, a "#" the fragment.
std::string escape_uri(std::string_view text);

// For one part of a URI (a query value, a mail's subject or body): only letters, digits and
// - . _ ~ stay; the reserved characters are escaped as well, so the text stays one part.
std::string escape_uri_component(std::string_view text);

}  // namespace platform
