#include "platform/files/json_file.h"

#include <algorithm>
#include <optional>

#include "platform/core/failure.h"

namespace platform {

namespace {

struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Line and column of the byte at `offset`, both counted from 1.
Place place_of(const std::string& text, std::size_t offset) {
  Place at;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

// The offset of the first bracket that opens level `depth + 1`, outside strings.
std::size_t first_bracket_deeper_than(const std::string& text, std::size_t depth) {
  std::size_t level = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++level > depth) return i;
    } else if (c == ']' || c == '}') {
      --level;
    }
  }
  return text.size();
}

// Builds the document as nlohmann's own parser does, and keeps where and why the parse stopped:
// the library's errors for numbers a double cannot hold carry no place of their own, and a
// document nested without bound would overflow the stack of every recursive walk of it later.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentBuilder(Json& root) : root_(root) {}

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& k) override {
    member_ = &(*open_.back())[k];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    error_ = Error{position, token, e.id, e.what()};
    return false;
  }

  struct Error {
    std::size_t position;
    std::string token;
    int id;
    std::string what;
  };
  const std::optional<Error>& error() const { return error_; }
  bool too_deep() const { return too_deep_; }

 private:
  template <class V>
  Json* place(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    if (open_.back()->is_array()) return &open_.back()->get_ref<Json::array_t&>().emplace_back(std::forward<V>(v));
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  template <class V>
  bool put(V&& v) {
    place(std::forward<V>(v));
    return true;
  }
  bool open(Json&& empty) {
    if (open_.size() >= max_json_depth) {
      too_deep_ = true;
      return false;
    }
    open_.push_back(place(std::move(empty)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  std::optional<Error> error_;
  bool too_deep_ = false;
};

// nlohmann's text starts with "[json.exception.parse_error.101] parse error at line ..., ...: "
std::string library_reason(const std::string& what) {
  auto start = what.find("] ");
  start = start == std::string::npos ? 0 : start + 2;
  if (auto colon = what.find(": ", what.find("parse error", start)); colon != std::string::npos) start = colon + 2;
  return what.substr(start);
}

[[noreturn]] void refuse(const std::string& source, const std::string& text, std::size_t offset,
                         const std::string& why) {
  const Place at = place_of(text, offset);
  throw FileError(source + ": line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
                  why);
}

}  // namespace

Json parse_json(const std::string& text, const std::string& source) {
  Json document;
  DocumentBuilder builder(document);
  if (Json::sax_parse(text, &builder)) return document;
  if (builder.too_deep())
    refuse(source, text, first_bracket_deeper_than(text, max_json_depth),
           "nested more than " + std::to_string(max_json_depth) + " arrays and objects deep");
  const auto& e = *builder.error();
  // The library counts the bytes it read; for a number, that is past the number's text.
  if (e.id == 406)
    refuse(source, text, e.position - std::min(e.position, e.token.size()),
           "the number " + e.token + " is out of range: numbers are at most about ±1.8e308");
  refuse(source, text, e.position > 0 ? e.position - 1 : 0, "not valid JSON: " + library_reason(e.what));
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
