// Twin checkboxes: a press copies the pressed box's state to its twin of the same name in the other
// copy and keeps the record of checked names, with both copies' change events bound back (the
// exchange ends at the twin); a missing or doubled twin and a doubled record fail the press
// before anything changes.

#include "shell/checkbox.h"

#include "shell_fixture.h"

using namespace platform;

namespace {

// The event passes the box itself as its argument, which is how one handler per copy can serve all
// of that copy's boxes. The handler names, with their spelling, must match what the component
// offers.
std::string box(const char* copy, const char* name, bool on) {
  const std::string handler = std::string(copy) == "Portrait" ? "Checkbox_click_potrait" : "Checkbox_click_Landscape";
  const std::string path = std::string("Canvas/") + copy + "/" + name;
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Toggle", "fields": {"isOn": )" +
         (on ? "true" : "false") + R"(}, "events": {"onValueChanged": [{"node": "Boxes", "component": "checkbox",
           "handler": ")" + handler + R"(", "arg": {"node": ")" + path + R"(", "component": "Toggle"}}]}}]})";
}

// Harm exists only in the portrait copy and serves as the box without a twin. The flag lets the
// two Oil boxes start out different. The landscape copy is inactive, yet its boxes still have to
// take part.
std::string scene(bool landscape_oil_on) {
  return R"({"name": "Canvas", "children": [
      {"name": "Landscape", "active": false, "children": [)" + box("Landscape", "Oil", landscape_oil_on) + ", " +
         box("Landscape", "Door", false) + R"(]},
      {"name": "Portrait", "children": [)" + box("Portrait", "Oil", false) + ", " + box("Portrait", "Door", false) +
         ", " + box("Portrait", "Harm", false) + R"(]}]},
    {"name": "Boxes", "components": [{"type": "checkbox", "fields": {
      "landscapecheckboxlist": ["Canvas/Landscape/Oil", "Canvas/Landscape/Door"],
      "potraitcheckboxlist": ["Canvas/Portrait/Oil", "Canvas/Portrait/Door", "Canvas/Portrait/Harm"]}}]})";
}

}  // namespace

struct Twins : ShellTest {
  checkbox& boxes() { return get<checkbox>("Boxes"); }
  Toggle& toggle(const std::string& path) { return get<Toggle>("Canvas/" + path); }
  // An entry may be a box of either copy, so the tests compare names and not the boxes themselves.
  std::vector<std::string> record() {
    std::vector<std::string> names;
    for (const auto& t : boxes().activeToggel) names.push_back(t->node().name());
    return names;
  }
};

TEST_F(Twins, APressGivesTheTwinThePressedState) {
  open(scene(false));
  // Clearing the log leaves only the lines written by the press, so the exact comparison below can
  // count how often the handlers ran.
  phone.log().clear();
  toggle("Portrait/Oil").set_is_on(true);
  EXPECT_TRUE(toggle("Landscape/Oil").is_on());
  EXPECT_EQ(record(), std::vector<std::string>{"Oil"});
  // The twin's own handler ran once, found the pair equal and set nothing: two log lines.
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"Canvas/Portrait/Oil", "Canvas/Landscape/Oil"}));

  // Pressing in the other copy clears the record as well, because an entry is matched by name and
  // not by which of the two boxes was added.
  toggle("Landscape/Oil").set_is_on(false);
  EXPECT_FALSE(toggle("Portrait/Oil").is_on());
  EXPECT_TRUE(record().empty());
  EXPECT_FALSE(toggle("Portrait/Door").is_on()) << "other boxes are not touched";
  EXPECT_EQ(failures(), 0);
}

TEST_F(Twins, TwinsThatDifferEndEqualNotSwapped) {
  open(scene(true));
  // Landscape Oil is already on. Flipping the twin would turn it off here, while copying the
  // pressed state leaves both on.
  toggle("Portrait/Oil").set_is_on(true);
  EXPECT_TRUE(toggle("Landscape/Oil").is_on()) << "copied, not flipped";
  EXPECT_EQ(record(), std::vector<std::string>{"Oil"});
  toggle("Portrait/Oil").set_is_on(false);
  EXPECT_FALSE(toggle("Landscape/Oil").is_on());
  EXPECT_TRUE(record().empty());
}

TEST_F(Twins, ABoxWithoutOneTwinFailsBeforeChangingAnything) {
  open(scene(false));
  toggle("Portrait/Harm").set_is_on(true);
  // The press arrives through the change event, so the failure shows up as an error in the log and
  // not as an exception in the test.
  EXPECT_TRUE(phone.logged(LogLevel::error, "0 checkboxes named 'Harm' in the other copy's list"));
  EXPECT_TRUE(record().empty());

  // This reference is taken before a second Door is added beside it, since the path fits two nodes
  // afterwards. The new box is also put into the list, because the handler counts twins in the
  // lists and not in the scene.
  Toggle& landscape_door = toggle("Landscape/Door");
  Toggle& second = phone.add_node("Door", &phone.node("Canvas/Landscape")).add_component<Toggle>();
  boxes().landscapecheckboxlist.push_back(Handle<Toggle>(second));
  toggle("Portrait/Door").set_is_on(true);
  EXPECT_TRUE(phone.logged(LogLevel::error, "2 checkboxes named 'Door'"));
  EXPECT_FALSE(landscape_door.is_on());
  EXPECT_FALSE(second.is_on());
  EXPECT_TRUE(record().empty());
}

TEST_F(Twins, ANameRecordedTwiceFailsThePress) {
  open(scene(false));
  // The two copies' Oil boxes are different objects with one name, which is already enough to
  // count as a double entry. The record keeps both after the failed press.
  boxes().activeToggel.push_back(get<Toggle>("Canvas/Portrait/Oil"));
  boxes().activeToggel.push_back(get<Toggle>("Canvas/Landscape/Oil"));
  toggle("Portrait/Oil").set_is_on(true);
  EXPECT_TRUE(phone.logged(LogLevel::error, "'Oil' stands more than once in activeToggel"));
  EXPECT_FALSE(toggle("Landscape/Oil").is_on());
  EXPECT_EQ(record().size(), 2u);
}

TEST_F(Twins, TheSwitchesSetTheFirstPortraitBox) {
  open(scene(false));
  // Each call passes the opposite of the state it leaves: false switches the box on, and true
  // switches it off again. Oil is affected because it stands first in potraitcheckboxlist.
  boxes().OnSwitch(false);
  EXPECT_TRUE(toggle("Portrait/Oil").is_on());
  EXPECT_TRUE(toggle("Landscape/Oil").is_on()) << "its bound handler mirrors it";
  boxes().OnSwitch2(true);
  EXPECT_FALSE(toggle("Portrait/Oil").is_on());
  EXPECT_FALSE(toggle("Landscape/Oil").is_on());
}
