// Faults of the JSON text itself, in every kind of file the app reads: numbers beyond a double,
// nesting without bound. Each is a FileError with the file, the line and the column, like any
// other fault; numbers that do not fit their field are refused with the field's path.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_test_types.h"
#include "platform/ar/room.h"
#include "platform/core/scene.h"
#include "platform/files/catalogue.h"
#include "platform/files/json_file.h"
#include "platform/files/scene_file.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// One kind of file: its name in the folder and how the app reads it. Each reader is given a
// document that is right but for a number in its second line.
struct FileKind {
  // Becomes the suffix of the test names, so it must be unique among the kinds and made of
  // letters, digits or underscores.
  std::string label;
  // Relative to the temporary folder, and it may contain a subfolder, which refusal() creates.
  std::string file;
  // Expected to throw a FileError; whatever it reads is discarded.
  std::function<void(const std::filesystem::path&)> read;
  std::string before;  // the file's text up to the number, which starts the second line
  // Closes every bracket that `before` opened, so that the number is the document's only fault.
  std::string after;
};

// GoogleTest prints parameters through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FileKind& kind) { return out << kind.label; }

// In each row `before` holds exactly one newline and leaves all its brackets open. The tests
// compute their expected columns from both facts, so a new kind has to keep to them.
std::vector<FileKind> file_kinds() {
  return {
      {"scene", "scene.json", [](const auto& f) { Sim().add_phone().app().scenes().open_file(f); },
       "{\"nodes\": [{\"name\": \"A\", \"position\":\n[", ", 0, 0]}]}"},
      {"template", "templates/t.json",
       [](const auto& f) {
         // The template is looked up by its path within the resources folder. Going up twice from
         // <folder>/templates/t.json gives <folder>, which becomes that resources folder.
         Sim sim;
         sim.add_phone("p", {.resources = f.parent_path().parent_path()}).app().template_file("templates/t.json");
       },
       "{\"name\": \"T\", \"position\":\n[", ", 0, 0]}"},
      {"catalogue", "catalogue.json", [](const auto& f) { Catalogue::load(f); }, "{\"scenes\":\n[", "]}"},
      {"script", "script.json", [](const auto& f) { Script::load(f); }, "{\"steps\": [{\"wait\": {\"seconds\":\n",
       "}}]}"},
      {"room", "room.json", [](const auto& f) { Room::load(f); }, "{\"floor\": {\"size\":\n[", ", 4]}}"},
  };
}

// Runs its tests once for each kind of file. Every test has its own fixture object, and so its own
// TempFolder.
class EveryJsonFile : public ::testing::TestWithParam<FileKind> {
 protected:
  TempFolder folder{"json-file"};

  // The FileError the reader gives for `text`; a failure when it gives none.
  std::string refusal(const std::string& text) {
    const auto file = folder / GetParam().file;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before the reader opens the file.
    std::ofstream(file) << text;
    try {
      GetParam().read(file);
    } catch (const FileError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
      return what;
    }
    // The empty string returned after this failure makes the caller's search for a message fail as
    // well, instead of stopping the test.
    ADD_FAILURE() << "accepted: " << text;
    return {};
  }
};

TEST_P(EveryJsonFile, RefusesANumberBeyondADoubleWithItsLineAndColumn) {
  // All three are beyond the largest double, about 1.8e308 in size. The message must quote them as
  // they are written, so they are kept as text here.
  for (const std::string number : {"1e400", "-1e400", "123456789e999"}) {
    const std::string what = refusal(GetParam().before + number + GetParam().after);
    // Columns count from 1, so the distance from the last newline to the end of `before` is the
    // number's column: 2 where a bracket stands in front of it, 1 for the script, whose second
    // line starts with the number.
    EXPECT_NE(what.find(": line 2, column " + std::to_string(GetParam().before.size() - GetParam().before.rfind('\n')) +
                        ": the number " + number + " is out of range"),
              std::string::npos)
        << what;
  }
}

TEST_P(EveryJsonFile, RefusesNestingBeyondTheLimitWithItsLineAndColumn) {
  // These brackets alone just reach the limit; it is the document's own open brackets around them
  // that take the nesting over it.
  const std::string deep = std::string(max_json_depth, '[') + std::string(max_json_depth, ']');
  const std::string what = refusal(GetParam().before + deep + GetParam().after);
  EXPECT_NE(what.find("nested more than 1000 arrays and objects deep"), std::string::npos) << what;
  // The document's own brackets before the number count too.
  const std::size_t own = std::count(GetParam().before.begin(), GetParam().before.end(), '[') +
                          std::count(GetParam().before.begin(), GetParam().before.end(), '{');
  // The fault lies at the first bracket beyond the limit. The scene has 4 brackets open, so with a
  // limit of 1000 another 996 fit; they start at column 2, and the next one, at column 2 + 996 =
  // 998, is refused.
  const std::size_t column = GetParam().before.size() - GetParam().before.rfind('\n') + (max_json_depth - own);
  EXPECT_NE(what.find(": line 2, column " + std::to_string(column) + ": "), std::string::npos) << what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryJsonFile, ::testing::ValuesIn(file_kinds()),
                         [](const auto& info) { return info.param.label; });

// In the second line two spaces, "b", the colon and a space fill columns 1 to 7, so the brace is
// at column 8. The message is compared whole, including the JSON library's own wording, so a
// library that words it differently fails here.
TEST(JsonText, SyntaxErrorsKeepTheirPlaceAndTheLibrarysReason) {
  try {
    parse_json("{\"a\": 1,\n  \"b\": }", "x.json");
    FAIL() << "accepted";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(),
                 "x.json: line 2, column 8: not valid JSON: syntax error while parsing value - unexpected '}'; "
                 "expected '[', '{', or a literal");
  }
}

// The limit itself is allowed: exactly max_json_depth arrays inside one another are read, and all
// of them are there.
TEST(JsonText, ADocumentAtTheLimitIsRead) {
  const std::string deep = std::string(max_json_depth, '[') + std::string(max_json_depth, ']');
  const Json doc = parse_json(deep, "deep.json");
  const Json* at = &doc;
  // Starts at 1 because the document is itself the outermost array. The walk enters the first
  // element each time and stops at the innermost array, which is empty.
  std::size_t depth = 1;
  while (!at->empty()) {
    at = &(*at)[0];
    ++depth;
  }
  EXPECT_EQ(depth, max_json_depth);
}

// Numbers that JSON holds but the field does not: each refused with the field's path.
struct UnfitNumber {
  // Used as the suffix of the test name, so it has to be unique.
  const char* label;
  const char* field;
  // JSON text pasted into the scene as it stands, so the parser meets the very digits written here
  // and C++ does no rounding first.
  const char* value;
  // The end of the path in the message. It differs from `field` when a single element is at fault,
  // as in offset/1.
  const char* where;
  // Has to follow directly after the path, but may stop early, as the shorter ones in the table
  // do.
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const UnfitNumber& n) { return out << n.field << " = " << n.value; }

class UnfitNumbers : public ::testing::TestWithParam<UnfitNumber> {};

TEST_P(UnfitNumbers, AreRefusedWithTheFieldsPath) {
  const UnfitNumber& n = GetParam();
  Sim sim;
  auto& phone = sim.add_phone();
  const std::string text = std::string(R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {")") +
                           n.field + "\": " + n.value + "}}]}]}";
  try {
    // The name given here comes back in the message as unfit.json.
    phone.open_scene_json(text, "unfit");
    FAIL() << "accepted " << n.value;
  } catch (const FileError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(std::string("unfit.json: at /nodes/0/components/0/fields/") + n.where + ": " + n.message),
              std::string::npos)
        << what;
  }
}

// The integers lie just past a border: 2^64 - 1, 2^63, and one below the smallest 32-bit int.
// Their messages must show the value as written, not one wrapped to another sign. The other
// numbers fit a double but not a float, which ends near 3.4e38 in either direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfitNumbers,
    ::testing::Values(
        UnfitNumber{"all_ones", "count", "18446744073709551615", "count",
                    "integer 18446744073709551615 does not fit in 32 bits"},
        UnfitNumber{"two_to_63", "count", "9223372036854775808", "count",
                    "integer 9223372036854775808 does not fit in 32 bits"},
        UnfitNumber{"below_int", "count", "-2147483649", "count", "integer -2147483649 does not fit in 32 bits"},
        UnfitNumber{"float_overflow", "number", "1e39", "number",
                    "the number 1e+39 does not fit in a 32-bit float (at most about ±3.4e38)"},
        UnfitNumber{"float_underflow", "number", "-3.5e38", "number", "the number -3.5e+38 does not fit"},
        UnfitNumber{"vector_element", "offset", "[0, 1e39, 0]", "offset/1", "the number 1e+39 does not fit"},
        UnfitNumber{"colour_channel", "color", "[1, 1, -1e300]", "color/2", "the number -1e+300 does not fit"}),
    [](const auto& info) { return std::string(info.param.label); });

// JSON text cannot express NaN or infinity, so the document is parsed first and the value put in
// afterwards. That way it never meets the parser's range check, and reading the field has to
// refuse it.
TEST(UnfitNumbers, NotANumberFromADocumentBuiltInCodeIsRefused) {
  Sim sim;
  auto& phone = sim.add_phone();
  for (const double v : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    Json doc = parse_json(R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {}}]}]})", "built");
    doc["nodes"][0]["components"][0]["fields"]["number"] = v;
    try {
      phone.app().scenes().open_json(doc, "built.json", "built");
      ADD_FAILURE() << "accepted " << v;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("built.json: at /nodes/0/components/0/fields/number: " +
                                           std::string(std::isnan(v) ? "NaN" : "infinity") + " is not a finite number"),
                std::string::npos)
          << e.what();
    }
  }
}

// The accepted side of the same borders: the largest and smallest 32-bit integers, and 3.4e38,
// which is just under the largest float.
TEST(UnfitNumbers, TheLargestThatFitAreRead) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": [
    {"name": "A", "components": [{"type": "Target", "fields": {"count": 2147483647, "number": 3.4e38}}]},
    {"name": "B", "components": [{"type": "Target", "fields": {"count": -2147483648, "number": -3.4e38}}]}]})");
  EXPECT_EQ(phone.component<enginetest::Target>("A").count, std::numeric_limits<int>::max());
  EXPECT_EQ(phone.component<enginetest::Target>("B").count, std::numeric_limits<int>::min());
  EXPECT_FLOAT_EQ(phone.component<enginetest::Target>("A").number, 3.4e38f);
}

}  // namespace
