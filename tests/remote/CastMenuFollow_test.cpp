// The cast menu's state carried to the layout copy shown: active flags and the field's text and
// focus when the copy changes with no cast running; nothing during a cast; lists that do not pair
// are refused and carry nothing.

#include "remote/CastMenuFollow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/sim.h"
#include "platform/ui/input_field.h"
#include "remote/AudienceVC.h"
#include "remote/GameController.h"

using namespace platform;

namespace {

struct Follow : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  // Two copies, the portrait one shown, each with a menu (hidden) and a field.
  void open(const std::string& landscape_nodes = R"(["L/Menu", "L/Field"])") {
    const auto copy = [](const char* name, bool shown) {
      return std::string(R"({"name": ")") + name + R"(", "active": )" + (shown ? "true" : "false") +
             R"(, "children": [{"name": "Menu", "active": false}, {"name": "Field", "components": [{"type": "InputField"}]}]})";
    };
    phone.open_scene_json(R"({"nodes": [)" + copy("L", false) + "," + copy("P", true) +
                          R"(, {"name": "Follow", "components": [{"type": "CastMenuFollow", "fields": {
                               "landscape": "L", "potrait": "P", "landscape_nodes": )" +
                          landscape_nodes + R"(, "potrait_nodes": ["P/Menu", "P/Field"]}}]}]})");
    sim.step();
  }
  Node& node(const char* path) { return phone.node(path); }
  InputField& field(const char* copy) { return phone.component<InputField>(std::string(copy) + "/Field"); }
  // The menu opened and typed into in the portrait copy, then the copies swapped as a turn does.
  void open_type_and_turn() {
    node("P/Menu").set_active(true);
    field("P").set_text("ward 7");
    field("P").focus();
    sim.step();
    node("P").set_active(false);
    node("L").set_active(true);
    sim.step();
  }
};

TEST_F(Follow, TheCopyShownTakesOverTheMenuTheTextAndTheFocus) {
  open();
  open_type_and_turn();
  EXPECT_TRUE(node("L/Menu").active_self());
  EXPECT_EQ(field("L").text(), "ward 7");
  EXPECT_TRUE(field("L").focused());
  // Closed in the landscape copy and turned back: closed in the portrait one too.
  node("L/Menu").set_active(false);
  field("L").set_text("");
  sim.step();
  node("L").set_active(false);
  node("P").set_active(true);
  sim.step();
  EXPECT_FALSE(node("P/Menu").active_self());
  EXPECT_EQ(field("P").text(), "");
}

TEST_F(Follow, NothingIsCarriedWhileACastRunsOrWhenTheListsDoNotPair) {
  open();
  GameController::shared(phone.app()).app = std::make_shared<AudienceVC>(phone.app());
  open_type_and_turn();
  EXPECT_FALSE(node("L/Menu").active_self()) << "during a cast";
  EXPECT_EQ(field("L").text(), "");
  GameController::shared(phone.app()).app.reset();

  open(R"(["L/Menu"])");
  bool told = false;
  for (const auto& line : phone.log().lines())
    told |= line.level == LogLevel::error && line.text.find("1 landscape nodes and 2 portrait nodes") != std::string::npos;
  EXPECT_TRUE(told) << "the lists that do not pair are named";
  open_type_and_turn();
  EXPECT_FALSE(node("L/Menu").active_self());
  EXPECT_EQ(field("L").text(), "");
}

}  // namespace
