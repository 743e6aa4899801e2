#pragma once
// The stroke record that an audience phone sends to the broadcaster: one batch of the points of a
// finger stroke with the colour it is drawn in, and the texts of the two data-stream messages,
// the stroke message and the clear message (docs/remote.md gives their form).
//
// Points are viewport-normalised coordinates of the sending phone: x from 0 (left) to 1 (right),
// y from 0 (bottom) to 1 (top). The record does not clamp them; the broadcaster's drawer draws a
// point outside 0..1 at the picture's edge.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

class DrawmarkModel {
 public:
  platform::Color color;
  std::vector<platform::Vec2> points;

  // A batch holds at most this many points: the sender sends as soon as it has more than 10.
  static constexpr int max_points = 11;
  // A message is at most this long: the data stream's limit. The longest stroke message the
  // writer makes is about 800 bytes.
  static constexpr std::size_t max_message_bytes = 1024;
  // The clear message: exactly these 15 characters, one space after the colon.
  static constexpr std::string_view clear_message = R"({"clear": true})";

  // The stroke message: compact JSON, "color" {"r", "g", "b", "a"} then "points" [{"x", "y"}...],
  // no whitespace. Each number is written with the digits of the double the float widens to, so
  // that any JSON reader recovers the same 32-bit float. Failure for a value that is not finite:
  // JSON has no number for it.
  std::string to_json() const;
  // Reads a stroke message, matching members by name (others are passed over). Failure, with
  // what is wrong, for text that is not JSON or not a stroke (a member missing or of the wrong
  // kind, a number that is no finite 32-bit float, more than max_points points, bytes after the
  // JSON, a NUL byte anywhere) and for text longer than max_message_bytes.
  static DrawmarkModel from_json(std::string_view text);

  // How a receiver tells the two apart: by these substrings, case-sensitive, anywhere in the text.
  // A text may be both (stroke first, then clear) or neither (ignored).
  static bool is_stroke_message(std::string_view text) { return text.find("color") != std::string_view::npos; }
  static bool is_clear_message(std::string_view text) { return text.find("clear") != std::string_view::npos; }
};
