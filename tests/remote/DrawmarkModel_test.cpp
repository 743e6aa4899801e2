// The stroke record and its two messages: the compact JSON form, numbers that come back as the
// same 32-bit floats, how a receiver tells the messages apart, and stroke messages that are
// refused with what is wrong with them.

#include "remote/DrawmarkModel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/failure.h"

using platform::Color;
using platform::Vec2;

namespace {

// Checks DrawmarkModel as a plain value, with no simulated phone. Some tests pin what to_json
// writes, down to member order and the lack of spaces; others feed from_json text it must accept,
// or refuse with a platform::Failure whose message is matched by a fragment. The two static
// message tests answer for raw text, even text that is no JSON. Each test builds its own data, so
// none depends on another having run.
TEST(DrawmarkModel, WritesCompactJsonWithColorFirstAndEachPointsXBeforeY) {
  DrawmarkModel dm;
  dm.color = {1.0f, 0.5f, 0.0f, 1.0f};
  dm.points = {{0.25f, 0.75f}, {-2.0f, 3.0f}};
  EXPECT_EQ(dm.to_json(), R"({"color":{"r":1,"g":0.5,"b":0,"a":1},"points":[{"x":0.25,"y":0.75},{"x":-2,"y":3}]})");
}

// Compares bit patterns, not values: -0.0f == 0.0f holds, so a lost sign would pass an ordinary
// comparison.
TEST(DrawmarkModel, ColourAndCoordinatesComeBackAsTheSame32BitFloats) {
  // The values sit where decimal text tends to go wrong: the smallest subnormal, both ends of the
  // range, and 0.99999994f, the last float below 1. 16777217.0f is no exact float; the literal is
  // already rounded to 16777216.
  const float hard[] = {0.1f,
                        1.0f / 3.0f,
                        0.7f,
                        -0.0f,
                        1e-7f,
                        std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::min(),
                        std::numeric_limits<float>::max(),
                        -std::numeric_limits<float>::max(),
                        16777217.0f,
                        0.99999994f,
                        123456.789f};
  DrawmarkModel dm;
  dm.color = {hard[0], hard[1], hard[2], hard[3]};
  // Twelve values make six points, under the eleven that from_json accepts. The i + 1 bound drops
  // an unpaired last value instead of reading past the array.
  for (std::size_t i = 0; i + 1 < std::size(hard); i += 2) dm.points.emplace_back(hard[i], hard[i + 1]);
  const std::string text = dm.to_json();
  EXPECT_EQ(text.find_first_of(" \n\t\r"), std::string::npos) << text;
  const DrawmarkModel back = DrawmarkModel::from_json(text);
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  EXPECT_EQ(bits(back.color.r), bits(dm.color.r));
  EXPECT_EQ(bits(back.color.g), bits(dm.color.g));
  EXPECT_EQ(bits(back.color.b), bits(dm.color.b));
  EXPECT_EQ(bits(back.color.a), bits(dm.color.a));
  ASSERT_EQ(back.points.size(), dm.points.size());
  for (std::size_t i = 0; i < dm.points.size(); ++i) {
    EXPECT_EQ(bits(back.points[i].x), bits(dm.points[i].x)) << i;
    EXPECT_EQ(bits(back.points[i].y), bits(dm.points[i].y)) << i;
  }
}

// Nine significant digits, a minus sign and a negative two-digit exponent make long numbers.
// Written just as typed they take 15 characters (14 for y), so a point is 40 bytes and eleven with
// their commas 450; colour and framing add 103, which gives 553 bytes in all.
TEST(DrawmarkModel, TheLongestStrokeFitsInOneDataStreamMessage) {
  DrawmarkModel dm;
  dm.color = {-1.23456789e-30f, -1.23456789e-30f, -1.23456789e-30f, -1.23456789e-30f};
  dm.points.assign(DrawmarkModel::max_points, Vec2(-1.23456789e-30f, -3.3333333e-21f));
  EXPECT_LE(dm.to_json().size(), DrawmarkModel::max_message_bytes);
}

TEST(DrawmarkModel, AValueThatIsNotFiniteCannotBeWritten) {
  DrawmarkModel dm;
  dm.points = {{std::nanf(""), 0.0f}};
  EXPECT_THROW(dm.to_json(), platform::Failure);
  // The point is made finite again first, so only the infinite colour can cause the second throw.
  dm.points = {{0.0f, 0.0f}};
  dm.color.g = std::numeric_limits<float>::infinity();
  EXPECT_THROW(dm.to_json(), platform::Failure);
}

TEST(DrawmarkModel, TheClearMessageIsItsFifteenCharacters) {
  EXPECT_EQ(DrawmarkModel::clear_message, std::string_view("{\"clear\": true}"));
  EXPECT_EQ(DrawmarkModel::clear_message.size(), 15u);
}

// The two tests are case-sensitive and independent of each other. The bare word clear passes, and
// the last case satisfies both, so what a receiver does with such text depends on which test it
// asks first.
TEST(DrawmarkModel, MessagesAreToldApartByTheirSubstrings) {
  struct Case {
    std::string text;
    bool stroke, clear;
  };
  const Case cases[] = {
      {R"({"color":{"r":0,"g":0,"b":0,"a":1},"points":[]})", true, false},
      {"{\"clear\": true}", false, true},
      {"{\"clear\":true}", false, true},
      {"clear", false, true},
      {R"({"COLOR":{"r":0,"g":0,"b":0,"a":1},"points":[]})", false, false},
      {"{\"CLEAR\": true}", false, false},
      {"hello", false, false},
      {R"({"color":{"r":0,"g":0,"b":0,"a":1},"points":[],"clear":true})", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawmarkModel::is_stroke_message(c.text), c.stroke) << c.text;
    EXPECT_EQ(DrawmarkModel::is_clear_message(c.text), c.clear) << c.text;
  }
}

// Exponents in either case are plain numbers here: 2.5E-1 gives 0.25, 5e-1 gives 0.5 and 100e-2
// gives 1. Members may come in any order, and z and extra are skipped rather than refused.
TEST(DrawmarkModel, AnyJsonNumberFormIsReadAndOtherMembersArePassedOver) {
  const DrawmarkModel dm = DrawmarkModel::from_json(
      R"( { "points" : [ { "y" : 2.5E-1, "x" : 1 , "z": 9} ], "extra": [1, 2], "color" : { "a": 1.0, "b": 0, "g": 5e-1, "r": 100e-2 } } )");
  EXPECT_EQ(dm.color, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
  ASSERT_EQ(dm.points.size(), 1u);
  EXPECT_EQ(dm.points[0], Vec2(1.0f, 0.25f));
  EXPECT_TRUE(DrawmarkModel::from_json(R"({"color":{"r":0,"g":0,"b":0,"a":1},"points":[]})").points.empty());
}

TEST(DrawmarkModel, TextThatIsNoStrokeIsRefusedWithWhatIsWrong) {
  const std::string colour = R"("color":{"r":0,"g":0,"b":0,"a":1})";
  std::string many = "{" + colour + R"(,"points":[)";
  for (int i = 0; i < 12; ++i) many += std::string(i ? "," : "") + R"({"x":0,"y":0})";
  many += "]}";
  std::string deep = "{\"color\":";
  for (int i = 0; i < 2000; ++i) deep += "[";
  struct Case {
    std::string text;
    std::string says;
  };
  // Numbers fail at two levels: 1e39 and -3.5e38 fit a double but lie beyond the float maximum of
  // about 3.4e38, while 1e400 exceeds a double too. In the NUL cases the brace and colour take 34
  // bytes and the points part 13, so the NUL is byte 47, counted from zero.
  const Case cases[] = {
      {"", "stroke message"},
      {"{\"color\":", "stroke message"},
      {"[1, 2]", "is not an object"},
      {R"({"points":[]})", "no member \"color\""},
      {"{" + colour + "}", "no member \"points\""},
      {R"({"color":{"r":0,"g":0,"b":0},"points":[]})", "color has no member \"a\""},
      {R"({"color":[0,0,0,1],"points":[]})", "color is not an object"},
      {R"({"color":{"r":"0","g":0,"b":0,"a":1},"points":[]})", "color.r is not a number"},
      {R"({"color":{"r":true,"g":0,"b":0,"a":1},"points":[]})", "color.r is not a number"},
      {R"({"color":{"r":1e39,"g":0,"b":0,"a":1},"points":[]})", "color.r is no finite 32-bit float"},
      {R"({"color":{"r":1e400,"g":0,"b":0,"a":1},"points":[]})", "out of range"},
      {R"({"color":{"r":NaN,"g":0,"b":0,"a":1},"points":[]})", "stroke message"},
      {"{" + colour + R"(,"points":{"x":0,"y":0}})", "points is not an array"},
      {"{" + colour + R"(,"points":[{"x":0}]})", "points[0] has no member \"y\""},
      {"{" + colour + R"(,"points":[{"x":0,"y":0},5]})", "points[1] is not an object"},
      {"{" + colour + R"(,"points":[{"x":0,"y":-3.5e38}]})", "points[0].y is no finite 32-bit float"},
      {many, "at most 11 points, this one 12"},
      {deep, "stroke message"},
      {"{" + colour + R"(,"points":[],"pad":")" + std::string(1000, 'a') + "\"}", "at most 1024 bytes"},
      {"{" + colour + R"(,"points":[]})" + std::string(1, '\0') + "junk", "NUL byte, this one has one at byte 47"},
      {"{" + colour + R"(,"points":[]})" + std::string(1, '\0'), "NUL byte"},
      {"{" + colour + R"(,"points":[]})" + "junk", "stroke message"},
  };
  for (const Case& c : cases) {
    // Reaching ADD_FAILURE means the text was accepted; it records that and lets the remaining
    // cases run.
    try {
      DrawmarkModel::from_json(c.text);
      ADD_FAILURE() << "read: " << c.text.substr(0, 80);
    } catch (const platform::Failure& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
