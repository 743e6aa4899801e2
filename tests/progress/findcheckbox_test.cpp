// Which finding group shows: each handler shows the scroll view and its group and shrinks the
// others; groups that were not there on the first frame are found when a handler needs them, and
// one that is missing then is left out while the others are set.

#include "progress/findcheckbox.h"

#include "../shell/shell_fixture.h"
#include "progress/PlayerPrefsManager.h"

using namespace platform;

namespace {

// In the order of the tags checkbox1 to checkbox5. The helper shown() walks this list, so its
// results come out in this order whichever handler ran.
const char* const kGroups[] = {"Oil", "Door", "Airbag", "Harm", "People"};

// Findings sits outside Root, so its component runs even when the whole panel starts inactive.
// Scroll starts at scale zero and a handler has to bring it up, while the groups are given no
// scale of their own.
std::string panel_scene(bool panel_active) {
  return std::string(R"({"name": "Root", "active": )") + (panel_active ? "true" : "false") + R"(, "children": [
      {"name": "Scroll", "tag": "scrollview", "scale": [0, 0, 0], "children": [
        {"name": "Oil", "tag": "checkbox1"}, {"name": "Door", "tag": "checkbox2"}, {"name": "Airbag", "tag": "checkbox3"},
        {"name": "Harm", "tag": "checkbox4"}, {"name": "People", "tag": "checkbox5"}]}]},
    {"name": "Findings", "components": [{"type": "findcheckbox"}]})";
}

// Pairs a handler, as a pointer to member, with the one group that should be left at scale 1 after
// it runs.
struct HandlerCase {
  void (findcheckbox::*handler)();
  const char* shown;
};

}  // namespace

struct Findings : ShellTest {
  findcheckbox& findings() { return get<findcheckbox>("Findings"); }
  float scale(const std::string& node) { return phone.node(node).transform().local_scale().x; }
  // The groups at scale 1, in the panel's order.
  std::vector<std::string> shown() {
    // A destroyed group gives null from try_node and is passed over, so this also works in the
    // test that removes one. The exact comparison with 1.0f is meant: a group left at some scale
    // in between does not count as shown.
    std::vector<std::string> out;
    for (const char* g : kGroups)
      if (const Node* n = phone.try_node(std::string("Root/Scroll/") + g); n && n->transform().local_scale().x == 1.0f)
        out.push_back(g);
    return out;
  }
};

TEST_F(Findings, EachHandlerShowsItsGroupAlone) {
  open(panel_scene(true));
  const HandlerCase cases[] = {{&findcheckbox::click_harmcheckbox, "Harm"},
                               {&findcheckbox::click_oilcheckbox, "Oil"},
                               {&findcheckbox::click_doorcheckbox, "Door"},
                               {&findcheckbox::click_airbagcheckbox, "Airbag"},
                               {&findcheckbox::click_people, "People"}};
  // The cases run on one scene without a reset, so from the second on a handler must also shrink
  // the group its predecessor showed, for example Harm before Oil.
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.shown);
    (findings().*c.handler)();
    EXPECT_EQ(scale("Root/Scroll"), 1.0f);
    EXPECT_EQ(shown(), std::vector<std::string>{c.shown});
    // The other checks read x alone; this one compares all three axes, on one group as a sample.
    EXPECT_EQ(phone.node("Root/Scroll/Oil").transform().local_scale(), c.shown == std::string("Oil") ? Vec3(1) : Vec3(0));
  }
  EXPECT_TRUE(active("Root/Scroll/Door")) << "hidden by scale, still active";
  EXPECT_EQ(failures(), 0);
}

TEST_F(Findings, APanelPlacedAfterTheFirstFrameIsFoundByTheHandler) {
  open(panel_scene(false));
  // Root was inactive on the first frame, so the lookup by tag came back with nothing. The empty
  // handle proves that the handler below has to search again.
  EXPECT_TRUE(findings().oilcheckbox.empty());
  phone.node("Root").set_active(true);
  findings().click_doorcheckbox();
  EXPECT_EQ(scale("Root/Scroll"), 1.0f);
  EXPECT_EQ(shown(), std::vector<std::string>{"Door"});
  EXPECT_FALSE(phone.logged(LogLevel::warning, "findcheckbox"));
}

TEST_F(Findings, AMissingGroupIsLeftOutAndTheOthersAreSet) {
  open(panel_scene(true));
  // Airbag was there on the first frame, so the component may already have found it. The step
  // afterwards makes the handler run a frame later, with the node gone.
  phone.app().destroy(phone.node("Root/Scroll/Airbag"));
  sim.step();
  findings().click_oilcheckbox();
  EXPECT_EQ(shown(), std::vector<std::string>{"Oil"});
  EXPECT_EQ(scale("Root/Scroll/Harm"), 0.0f);
  // checkbox3 is the tag of Airbag, so the warning names the very group that was removed.
  EXPECT_TRUE(phone.logged(LogLevel::warning, "findcheckbox: no active node bears the tag 'checkbox3'"));
  EXPECT_EQ(failures(), 0) << "no failure, the frame loop goes on";
  sim.step();
}

TEST_F(Findings, AfterTheManagerHidesThePanelTheNextHandlerShowsItAgain) {
  open(panel_scene(true));
  // The manager is handed the panel's root before deletecheckbox is called.
  phone.component<PlayerPrefsManager>("Prefs").objectSpawner.push_back(Handle<Node>(phone.node("Root")));
  findings().click_harmcheckbox();
  sim.step();
  phone.component<PlayerPrefsManager>("Prefs").deletecheckbox();
  EXPECT_EQ(scale("Root/Scroll"), 0.0f);
  // shown() reads a group's own local scale, so an empty result means the groups themselves were
  // shrunk and not just Scroll above them.
  EXPECT_TRUE(shown().empty());
  findings().click_people();
  EXPECT_EQ(scale("Root/Scroll"), 1.0f);
  EXPECT_EQ(shown(), std::vector<std::string>{"People"});
}
