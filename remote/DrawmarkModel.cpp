#include "remote/DrawmarkModel.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/failure.h"
#include "platform/files/json_file.h"

using platform::Failure;
using platform::Json;

namespace {

// 0.1f comes out as 0.10000000149011612, 1.0f as 1 and -0.0f as -0.0. The finite check comes first
// because to_chars would write inf or nan as text.
void write_number(std::string& out, const char* name, float value) {
  if (!std::isfinite(value)) throw Failure(std::string("a stroke message cannot carry the value of '") + name + "': it is not finite");
  char digits[32];
  // The widened double's shortest digits read back as that double, and so as the float, also
  // through a reader that rounds to double first.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value));
  out += '"';
  out += name;
  out += "\":";
  out.append(digits, end);
  // "-0" reads back as the integer 0: a fraction keeps the sign.
  if (value == 0.0f && std::signbit(value)) out += ".0";
}

// The returned reference points into the object, so it is valid only while the parsed document
// lives.
const Json& member(const Json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end()) throw Failure(where + " has no member \"" + name + "\"");
  return *it;
}

float float_member(const Json& object, const char* name, const std::string& where) {
  const Json& value = member(object, name, where);
  if (!value.is_number()) throw Failure(where + "." + name + " is not a number");
  const double wide = value.get<double>();
  // The range is checked on the double, since converting one beyond float's range is undefined.
  // 1e39 is a finite double but fails here.
  if (!std::isfinite(wide) || std::abs(wide) > std::numeric_limits<float>::max())
    throw Failure(where + "." + name + " is no finite 32-bit float");
  return static_cast<float>(wide);
}

void expect_object(const Json& value, const std::string& where) {
  if (!value.is_object()) throw Failure(where + " is not an object");
}

}  // namespace

std::string DrawmarkModel::to_json() const {
  std::string out;
  // A first estimate, not a limit: 11 points reserve 592 bytes, and the string grows if the digits
  // run longer.
  out.reserve(64 + points.size() * 48);
  out += "{\"color\":{";
  write_number(out, "r", color.r);
  out += ',';
  write_number(out, "g", color.g);
  out += ',';
  write_number(out, "b", color.b);
  out += ',';
  write_number(out, "a", color.a);
  out += "},\"points\":[";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ',';
    out += '{';
    write_number(out, "x", points[i].x);
    out += ',';
    write_number(out, "y", points[i].y);
    out += '}';
  }
  out += "]}";
  return out;
}

DrawmarkModel DrawmarkModel::from_json(std::string_view text) {
  if (text.size() > max_message_bytes)
    throw Failure("a stroke message has at most " + std::to_string(max_message_bytes) + " bytes, this one " +
                  std::to_string(text.size()));
  // The JSON reader takes a NUL byte for the end of the text and would read the part before it:
  // JSON has no raw NUL anywhere, so a text with one is no stroke message, whatever follows.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw Failure("a stroke message holds no NUL byte, this one has one at byte " + std::to_string(nul));
  const Json document = platform::parse_json(std::string(text), "stroke message");
  expect_object(document, "the stroke message");

  DrawmarkModel model;
  const Json& color = member(document, "color", "the stroke message");
  expect_object(color, "color");
  model.color = {float_member(color, "r", "color"), float_member(color, "g", "color"),
                 float_member(color, "b", "color"), float_member(color, "a", "color")};

  const Json& points = member(document, "points", "the stroke message");
  if (!points.is_array()) throw Failure("points is not an array");
  if (points.size() > static_cast<std::size_t>(max_points))
    throw Failure("a stroke message has at most " + std::to_string(max_points) + " points, this one " +
                  std::to_string(points.size()));
  model.points.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string where = "points[" + std::to_string(i) + "]";
    expect_object(points[i], where);
    model.points.emplace_back(float_member(points[i], "x", where), float_member(points[i], "y", where));
  }
  return model;
}
