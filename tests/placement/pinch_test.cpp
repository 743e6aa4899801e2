// The two pinches: ObjectScalling on the node it selected by touch (one unit of scale per pixel,
// a selection kept on a miss and skipped once destroyed), and scaling on its fixed node (by the
// frame's duration, widening and lowering it as the fingers close).

#include <gtest/gtest.h>

#include "placement/ObjectScalling.h"
#include "touch_fixture.h"

using namespace platform;

namespace {

// Drives two simulated fingers over small scenes and reads the resulting scale and position from
// the nodes. The selecting pinch is tested on a pair of nodes with colliders, where a touch on the
// first one selects it and the second shows that nothing else is scaled. The selection is looked
// up through the app and not through a component, so it can outlast the node that was touched. The
// fixed-node pinch gets its own scene and frame length.
const char* kModels = R"(
  {"name": "Model", "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}, {"type": "ObjectScalling"}]},
  {"name": "Spare", "position": [0, 30, 0], "components": [{"type": "BoxCollider"}]})";

}  // namespace

TEST(ObjectScalling, ATenPixelSpreadAddsTenToEveryAxisOfTheSelectedNode) {
  TouchFixture f(kModels);
  const Vec2 c = f.centre();
  // The first pair of points is where the fingers start and the second where they go: the gap
  // grows from 100 to 110 pixels, so scale 1 becomes 11.
  f.two_fingers(c, c + Vec2(100, 0), c, c + Vec2(110, 0));
  EXPECT_EQ(ObjectScalling::selectedObject(f.phone.app()).try_get(), &f.phone.node("Model"));
  EXPECT_EQ(f.phone.node("Model").transform().local_scale(), Vec3(11, 11, 11));
  EXPECT_EQ(f.phone.node("Spare").transform().local_scale(), Vec3(1, 1, 1));

  // Both fingers shift down by 40 pixels, which leaves the gap at 110 and the pinch at zero.
  f.phone.touch_move(0, c - Vec2(0, 40));
  f.phone.touch_move(1, c + Vec2(110, -40));
  f.sim.step();
  EXPECT_EQ(f.phone.node("Model").transform().local_scale(), Vec3(11, 11, 11)) << "moved along: no pinch";
  f.phone.touch_move(1, c + Vec2(100, -40));
  f.sim.step();
  EXPECT_EQ(f.phone.node("Model").transform().local_scale(), Vec3(1, 1, 1)) << "closing by ten takes ten off";
}

TEST(ObjectScalling, AMissKeepsTheSelectionAndOneFingerDoesNotPinch) {
  TouchFixture f(kModels);
  const Vec2 c = f.centre();
  f.phone.touch_down(0, c);
  f.sim.step();
  f.phone.touch_move(0, c + Vec2(300, 0));
  f.sim.step();
  EXPECT_EQ(f.phone.node("Model").transform().local_scale(), Vec3(1, 1, 1)) << "one finger";
  f.phone.touch_up(0, c + Vec2(300, 0));
  f.sim.step();

  const Vec2 off{20, 20};  // over nothing
  // The gap grows by 20 pixels over empty space, so the node selected by the earlier touch goes
  // from 1 to 21.
  f.two_fingers(off, off + Vec2(0, 100), off, off + Vec2(0, 120));
  EXPECT_EQ(ObjectScalling::selectedObject(f.phone.app()).try_get(), &f.phone.node("Model"));
  EXPECT_EQ(f.phone.node("Model").transform().local_scale(), Vec3(21, 21, 21));
}

TEST(ObjectScalling, ADestroyedSelectionIsSkipped) {
  TouchFixture f(kModels);
  const Vec2 c = f.centre();
  f.sim.tap(f.phone, c);
  f.phone.app().destroy(f.phone.node("Model"));
  // The step lets the destruction take effect before the selection is read.
  f.sim.step();
  EXPECT_TRUE(ObjectScalling::selectedObject(f.phone.app()).empty());

  // The destroyed node carried the only ObjectScalling, so a new carrier is needed for the pinch
  // below to reach that code at all.
  f.phone.add_node("Carrier").add_component<ObjectScalling>();
  const Vec2 off{20, 20};
  f.two_fingers(off, off + Vec2(0, 100), off, off + Vec2(0, 120));
  EXPECT_FALSE(f.phone.logged(LogLevel::error, "")) << testing::PrintToString(f.phone.lines());
  EXPECT_EQ(f.phone.node("Spare").transform().local_scale(), Vec3(1, 1, 1));
}

TEST(Scaling, ClosingFiftyPixelsInAFrameOfTwoHundredthsWidensAndLowersTheNode) {
  // Plinth names itself as the node to scale, while Unset leaves its target unassigned to cover
  // that case in the same pinch. The last argument fixes the frame at 0.02 seconds.
  TouchFixture f(R"(
    {"name": "Plinth", "position": [1, 2, 3], "components": [{"type": "scaling", "fields": {"curSelected": "Plinth"}}]},
    {"name": "Unset", "components": [{"type": "scaling"}]})",
                 0.02);
  const Vec2 c = f.centre();
  f.two_fingers(c, c + Vec2(100, 0), c, c + Vec2(50, 0));
  // Held by reference, so the checks after the second pinch read the updated values.
  const Transform& t = f.phone.node("Plinth").transform();
  // k = 0.02 s * 50 px * 0.02
  EXPECT_FLOAT_EQ(t.local_scale().x, 1.02f);
  EXPECT_FLOAT_EQ(t.local_scale().y, 1.0f);
  EXPECT_FLOAT_EQ(t.local_scale().z, 1.02f);
  EXPECT_FLOAT_EQ(t.local_position().x, 1.0f);
  // The height drops by the same k = 0.02 that widens x and z: 2 - 0.02 = 1.98.
  EXPECT_FLOAT_EQ(t.local_position().y, 1.98f);
  EXPECT_FLOAT_EQ(t.local_position().z, 3.0f);
  EXPECT_FALSE(f.phone.logged(LogLevel::error, "")) << "no node assigned: nothing to do";

  // The gap returns from 50 to 100 pixels, so k changes sign and undoes the first change, up to
  // float rounding.
  f.phone.touch_move(1, c + Vec2(100, 0));
  f.sim.step();
  EXPECT_NEAR(t.local_scale().x, 1.0f, 1e-6f) << "spreading narrows it again";
  EXPECT_NEAR(t.local_position().y, 2.0f, 1e-6f) << "and raises it";
}
