#include "platform/files/json_file.h"

#include "platform/core/failure.h"

namespace platform {

Json parse_json(const std::string& text, const std::string& source) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line ..., ...: "
    if (auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos)
      what = what.substr(colon + 2);
    throw FileError(source + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": not valid JSON: " + what);
  }
}

Json read_json_file(const std::filesystem::path& file) { return parse_json(read_file(file), file.string()); }

std::string json_pointer(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const auto& p : parts) {
    out += '/';
    for (char ch : p) {
      if (ch == '~')
        out += "~0";
      else if (ch == '/')
        out += "~1";
      else
        out += ch;
    }
  }
  return out;
}

}  // namespace platform
