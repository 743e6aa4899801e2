// The shipped floor-detection scenes: the outline of the area each is for at the indicator, a tap
// on the floor that puts a cone there and anchors the spot, and a drag that slides the flag and
// then shows its label.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "placement/PlacementObject.h"
#include "placement/ReferencePointManager.h"
#include "platform/ar/anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/raycast_manager.h"
#include "platform/core/scene.h"
#include "platform/render/world_text.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

// Opens a shipped floor scene on one simulated phone, lets it run until the floor should be found,
// then compares live nodes with hand-worked expectations. The fixture owns the simulator and
// reaches the nodes by path, so a test calls open first and then taps or drags through the same
// phone. Positions go through a comparison that allows a small error on each axis separately,
// since they come out of float arithmetic.
bool near(Vec3 a, Vec3 b, float e = 1e-3f) { return glm::all(glm::epsilonEqual(a, b, e)); }

struct FloorScene : ::testing::Test {
  Sim sim;
  // Members initialise in declaration order, so the simulator must stay above the phone it
  // creates, and the phone above the app taken from it.
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();

  // The first step runs the opened scene for a frame; the 1.5 seconds after it give plane
  // detection time. The tests act straight after this call and rely on a floor being there.
  void open(const std::string& scene) {
    phone.open_scene(scene);
    sim.step();
    sim.step_seconds(1.5);
  }
  // Looks at the scene's root nodes only, so a match parented under another node is not counted.
  // The pointers are borrowed from the scene.
  std::vector<Node*> roots_named(const std::string& name) {
    std::vector<Node*> out;
    for (const auto& root : app.scenes().current().roots())
      if (root->name() == name) out.push_back(root.get());
    return out;
  }
  Vec3 at(const std::string& path) { return phone.node(path).transform().position(); }
};

}  // namespace

TEST_F(FloorScene, EachShowsTheOutlineOfItsAreaAtTheIndicatorAndSaysItsSize) {
  const struct {
    const char* scene;
    float width, depth;
    const char* size;
  } cases[] = {{"flooringdetection200x1200", 2, 12, "200 × 1200 cm"},
               {"flooringdetection600x600", 6, 6, "600 × 600 cm"},
               {"flooringdetection800x800", 8, 8, "800 × 800 cm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    open(c.scene);
    const std::string visual = "Placement Indicator/Visual";
    ASSERT_TRUE(phone.node(visual).active_in_hierarchy()) << "the floor was found";
    EXPECT_FALSE(phone.node("Canvas/MoveHint").active_self());
    const Vec3 centre = at("Placement Indicator");
    EXPECT_NEAR(at(visual + "/EdgeRight").x - at(visual + "/EdgeLeft").x, c.width, 1e-3f);
    // The near edge has the larger z, so this order gives a positive depth, 12 for the 200 × 1200
    // scene.
    EXPECT_NEAR(at(visual + "/EdgeNear").z - at(visual + "/EdgeFar").z, c.depth, 1e-3f);
    EXPECT_TRUE(near((at(visual + "/EdgeRight") + at(visual + "/EdgeLeft")) * 0.5f, centre, 0.02f));
    EXPECT_EQ(phone.component<WorldText>(visual + "/Size").text(), c.size);
    EXPECT_NE(phone.component<Text>("Canvas/Portrait/Info/Text").text().find(c.size), std::string::npos);
  }
}

TEST_F(FloorScene, ATapOnTheFloorPutsAConeThereAndAnchorsTheSpot) {
  open("flooringdetection600x600");
  const Vec2 point{700.0f, 1000.0f};
  std::vector<ArRaycastHit> hits;
  // The same screen point is cast before the tap to get the expected spot independently. The
  // assertion also guards the front() below against an empty list.
  ASSERT_TRUE(phone.component<ArRaycastManager>("AR Session Origin")
                  .raycast(point, hits, TrackableType::plane_within_polygon));
  const Vec3 floor = hits.front().pose.position;

  sim.tap(phone, point);
  const auto cones = roots_named("TrafficCone");
  ASSERT_EQ(cones.size(), 1u);
  EXPECT_TRUE(near(cones[0]->transform().position(), floor));
  ASSERT_EQ(app.ar().anchors().size(), 1u);
  EXPECT_TRUE(near(app.ar().anchors().front().pose.position, floor));
  EXPECT_EQ(phone.component<ReferencePointManager>("AR Session Origin").referencePoints.size(), 1u);
  // The anchor's node is named after its id, so the name is built from the anchor just made.
  const std::string anchor = "Anchor " + std::to_string(app.ar().anchors().front().id);
  ASSERT_NE(phone.try_node(anchor), nullptr);
  EXPECT_NE(phone.node(anchor).find_child("Head"), nullptr) << "the anchor shows its pin";
  EXPECT_TRUE(near(at(anchor), floor));
}

TEST_F(FloorScene, ADragSlidesTheFlagOverTheFloorAndThenShowsItsLabel) {
  open("flooringdetection800x800");
  const Vec3 before = at("Flag");
  EXPECT_FALSE(phone.node("Flag/Label").active_self()) << "hidden when the scene starts";
  sim.drag(phone, {400.0f, 1400.0f}, {460.0f, 1430.0f}, 6);
  // The finger goes 60 pixels right and 30 up, which gives 0.6 along x and -0.3 along z.
  EXPECT_TRUE(near(at("Flag"), before + Vec3(0.6f, 0.0f, -0.3f))) << "0.01 m a pixel, up the screen along -z";
  EXPECT_TRUE(phone.node("Flag/Label").active_self());
  EXPECT_EQ(phone.component<WorldText>("Flag/Label").text(), "800 × 800 cm");
  EXPECT_TRUE(phone.component<PlacementObject>("Flag").Selected());
}
