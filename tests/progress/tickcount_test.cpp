// How many findings were ticked: the count in the language file's words, numbers filled in at each
// press; a finding without a toggle ends the press with an error that names it (the frame loop's
// guard logs it), and a key the file lacks leaves an empty text with the lookup's error.

#include "progress/tickcount.h"

#include "../shell/shell_fixture.h"
#include "platform/core/failure.h"

using namespace platform;

namespace {

std::string scene(const std::string& key, bool fourth_is_a_toggle = true) {
  std::string roots = R"({"name": "Language", "components": [{"type": "GameMultiLang", "fields": {"defaultLang": "en"}}]},
    {"name": "Score", "components": [{"type": "Text", "fields": {"text": "authored"}}]})";
  for (int i = 1; i <= 4; ++i)
    roots += ", {\"name\": \"Finding" + std::to_string(i) + "\"" +
             (i < 4 || fourth_is_a_toggle ? R"(, "components": [{"type": "Toggle", "fields": {"isOn": false}}])" : "") + "}";
  return roots + R"(, {"name": "Check", "components": [{"type": "tickcount", "fields": {
    "toggles": ["Finding1", "Finding2", "Finding3", "Finding4"], "score": "Score", "key": ")" + key + R"("}}]})";
}

}  // namespace

struct TickCount : ShellTest {};

TEST_F(TickCount, CountsTheTogglesOnAtEachPressInTheFilesWords) {
  open(scene("findings.ticked"));
  tickcount& check = get<tickcount>("Check");
  check.count();
  EXPECT_EQ(text("Score"), "0 of 4 findings ticked");
  get<Toggle>("Finding2").set_is_on(true);
  get<Toggle>("Finding4").set_is_on(true);
  EXPECT_EQ(text("Score"), "0 of 4 findings ticked") << "written at the press only";
  check.count();
  EXPECT_EQ(text("Score"), "2 of 4 findings ticked");
  EXPECT_EQ(failures(), 0);
}

TEST_F(TickCount, FillsEveryPlaceOfEachNumber) {
  EXPECT_EQ(tickcount::fill("{ticked}/{total}: {ticked} von {total}", 3, 4), "3/4: 3 von 4");
  EXPECT_EQ(tickcount::fill("none", 3, 4), "none");
  EXPECT_EQ(tickcount::fill("{ticked}{ticked}", 12, 4), "1212") << "a number that holds no brace is not read again";
}

TEST_F(TickCount, AFindingWithoutAToggleEndsThePressAndIsNamed) {
  open(scene("findings.ticked", false));
  try {
    get<tickcount>("Check").count();
    ADD_FAILURE() << "no error";
  } catch (const EmptyReference& e) {
    EXPECT_NE(std::string(e.what()).find("the finding 'Finding4' has no Toggle"), std::string::npos) << e.what();
  }
  EXPECT_EQ(text("Score"), "authored") << "nothing written";
}

TEST_F(TickCount, AKeyTheFileLacksLeavesAnEmptyText) {
  open(scene("findings.nothing"));
  get<tickcount>("Check").count();
  EXPECT_TRUE(phone.logged(LogLevel::error, "There is no key with name: [findings.nothing] in your text files"));
  EXPECT_EQ(text("Score"), "");
}
