// The selectable placed object: its overlay text (the first 3D text on its node or below) hidden
// when created, shown and filled by its operations; its optional canvas shown while selected.

#include "placement/PlacementObject.h"

#include "placement_fixture.h"

using namespace platform;

namespace {

// with() builds one node carrying the component, from JSON for its fields and its children, and
// runs a frame so that the start-up work is done before a test looks. The tests then call the
// operations directly and read which nodes are active.
struct ObjectTest : PlacementScene {
  void with(const std::string& fields, const std::string& children) {
    open("", R"({"name": "Model", "components": [{"type": "PlacementObject", "fields": {)" + fields + R"(}}],
                 "children": [)" + children + "]}");
    sim.step();
  }
  PlacementObject& object() { return phone.component<PlacementObject>("Model"); }
  // The order matters: Label lies one level deeper than Second but under an earlier child. Taking
  // Label shows that the search goes down each branch before moving to the next sibling.
  static constexpr const char* kLabels =
      R"({"name": "Body", "children": [{"name": "Label", "components": [{"type": "WorldText", "fields": {"text": "car"}}]}]},
         {"name": "Second", "components": [{"type": "WorldText"}]},
         {"name": "Panel", "components": [{"type": "Canvas"}]})";
};

}  // namespace

TEST_F(ObjectTest, TheFirstTextBelowIsTheOverlayHiddenWhenCreated) {
  with(R"("canvasComponent": "Model/Panel", "OverlayDisplayText": "Crashed car")", kLabels);
  WorldText* overlay = object().OverlayText.try_get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(&overlay->node(), &phone.node("Model/Body/Label"));
  EXPECT_FALSE(phone.node("Model/Body/Label").active_self());
  EXPECT_TRUE(phone.node("Model/Second").active_self());
  EXPECT_FALSE(object().Selected());
  EXPECT_FALSE(object().Locked());
}

TEST_F(ObjectTest, TheOverlayAndTheCanvasFollowTheSelection) {
  with(R"("canvasComponent": "Model/Panel", "OverlayDisplayText": "Crashed car")", kLabels);
  Node& label = phone.node("Model/Body/Label");
  Node& panel = phone.node("Model/Panel");
  // Setting a text shows the label even though the object is not selected.
  object().SetOverlayText("Check the doors");
  EXPECT_TRUE(label.active_self());
  EXPECT_EQ(object().OverlayText->text(), "Check the doors");
  // The overlay follows the selection rather than flipping, and the text from the fields replaces
  // the one set above.
  object().ToggleOverlay();
  EXPECT_FALSE(label.active_self()) << "not selected";
  EXPECT_EQ(object().OverlayText->text(), "Crashed car");
  object().ToggleCanvas();
  EXPECT_FALSE(panel.active_self());
  // With an argument Selected and Locked set their flags; without one they read them.
  object().Selected(true);
  object().Locked(true);
  EXPECT_TRUE(object().IsSelected);
  EXPECT_TRUE(object().IsLocked);
  object().ToggleOverlay();
  object().ToggleCanvas();
  EXPECT_TRUE(label.active_self());
  EXPECT_TRUE(panel.active_self());
}

TEST_F(ObjectTest, WithoutATextOrACanvasTheOperationsDoNothing) {
  // The object starts selected, so the toggles are asked to show a text and a canvas that do not
  // exist.
  with(R"("IsSelected": true)", R"({"name": "Body"})");
  EXPECT_EQ(object().OverlayText.try_get(), nullptr);
  EXPECT_TRUE(object().Selected());
  object().SetOverlayText("x");
  object().ToggleOverlay();
  object().ToggleCanvas();
  EXPECT_TRUE(complaints().empty());
}
