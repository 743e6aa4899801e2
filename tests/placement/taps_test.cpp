// Tap-to-place (PlacementController) and tap-to-anchor (ReferencePointManager): only a touch of
// the first finger in its began phase on a plane's polygon acts; the class-wide hit lists; a
// missing service makes the tap do nothing.

#include "placement/PlacementController.h"
#include "placement/ReferencePointManager.h"

#include "placement_fixture.h"
#include "platform/ar/anchor_manager.h"

using namespace platform;

namespace {

// Both components sit on the node "AR Session Origin" and read the same touches, so one tap
// exercises placing and anchoring together.
struct TapTest : PlacementScene {
  void with_both() {
    open(R"({"type": "ArRaycastManager"}, {"type": "ArAnchorManager"},
            {"type": "PlacementController", "fields": {"placedTemplate": {"template": "Car"}}},
            {"type": "ReferencePointManager"})");
    // The plane has to exist before a test asks for hits or taps, so the scan runs as part of the
    // setup.
    find_floor();
  }
  PlacementController& controller() { return phone.component<PlacementController>("AR Session Origin"); }
  ReferencePointManager& anchors() { return phone.component<ReferencePointManager>("AR Session Origin"); }
  // Counts placed models by walking the scene's roots, so a "Car" parented under another node
  // would not show up here.
  std::vector<Node*> cars() {
    std::vector<Node*> out;
    for (const auto& root : app.scenes().current().roots())
      if (root->name() == "Car") out.push_back(root.get());
    return out;
  }
};

}  // namespace

TEST_F(TapTest, ServicesComeFromTheOwnNodeWhenCreated) {
  with_both();
  auto& origin = phone.node("AR Session Origin");
  EXPECT_EQ(controller().arRaycaster.try_get(), origin.get_component<ArRaycastManager>());
  EXPECT_EQ(anchors().arRaycaster.try_get(), origin.get_component<ArRaycastManager>());
  EXPECT_EQ(anchors().arReferencePointManager.try_get(), origin.get_component<ArAnchorManager>());
}

// The expected pose comes from the same raycast filter the tap has to use, taken before the touch
// so that both refer to the same plane.
TEST_F(TapTest, ATapOnThePolygonPlacesOneUprightModelAndAnchorsTheHitsPose) {
  with_both();
  const auto hit = hits(on_floor(), TrackableType::plane_within_polygon);
  ASSERT_FALSE(hit.empty());
  phone.touch_down(0, on_floor());
  // One step is the whole began phase: the touch went down since the last frame, and this frame is
  // the one in which both components act.
  sim.step();
  ASSERT_EQ(cars().size(), 1u);
  Node& car = *cars().front();
  EXPECT_LT(glm::length(car.transform().position() - hit.front().pose.position), 1e-5f);
  EXPECT_EQ(car.transform().rotation(), identity_rotation()) << "the hit's rotation is not used";
  EXPECT_EQ(controller().touchPosition, on_floor());
  ASSERT_EQ(anchors().referencePoints.size(), 1);
  const Node& anchor = anchors().referencePoints[0]->node();
  EXPECT_LT(glm::length(anchor.transform().position() - hit.front().pose.position), 1e-5f);
  // The absolute value is needed because a quaternion and its negative are the same turn. The
  // anchor keeps the hit's rotation, unlike the car above.
  EXPECT_NEAR(std::abs(glm::dot(anchor.transform().rotation(), hit.front().pose.rotation)), 1.0f, 1e-6f);
  EXPECT_EQ(app.ar().anchors().size(), 1u);
}

TEST_F(TapTest, OnlyTheBeganPhaseActs) {
  with_both();
  phone.touch_down(0, on_floor());
  sim.step();
  // Held still, moved over the plane, lifted: none of them places or anchors again.
  sim.step(2);
  phone.touch_move(0, on_floor() + Vec2(30.0f, 40.0f));
  sim.step();
  EXPECT_EQ(controller().touchPosition, on_floor() + Vec2(30.0f, 40.0f)) << "the position is still read";
  phone.touch_up(0, on_floor());
  sim.step(2);
  EXPECT_EQ(cars().size(), 1u);
  EXPECT_EQ(anchors().referencePoints.size(), 1);
  // A fresh tap brings a new began phase, so the counts go from 1 to 2. This shows that the
  // earlier frames were ignored for their phase and not because placing stops after one model.
  sim.tap(phone, on_floor());
  EXPECT_EQ(cars().size(), 2u) << "every tap on a plane makes one more";
  EXPECT_EQ(anchors().referencePoints.size(), 2);
}

TEST_F(TapTest, OnlyTheFirstFingerCounts) {
  with_both();
  // Two fingers in one frame, the first past the floor's edge: nothing, though the second is on it.
  phone.touch_down(0, past_floor());
  phone.touch_down(1, on_floor());
  sim.step();
  // Finger 1 is on the floor in its began phase, so a component that looked at all touches would
  // have placed a car here.
  EXPECT_TRUE(cars().empty());
  EXPECT_EQ(controller().touchPosition, past_floor());
  // Both fingers are lifted and a frame passes, so that the next two touches begin anew.
  phone.touch_up(0, past_floor());
  phone.touch_up(1, on_floor());
  sim.step();
  // The first on it, the second elsewhere: one model where the first landed.
  const auto hit = hits(on_floor(), TrackableType::plane_within_polygon);
  phone.touch_down(0, on_floor());
  phone.touch_down(1, on_floor() + Vec2(200.0f, 0.0f));
  sim.step();
  // Exactly one car, at the first finger's hit: the second finger, 200 pixels to the side, adds
  // neither a model nor an anchor.
  ASSERT_EQ(cars().size(), 1u);
  EXPECT_LT(glm::length(cars().front()->transform().position() - hit.front().pose.position), 1e-5f);
  EXPECT_EQ(anchors().referencePoints.size(), 1);
}

TEST_F(TapTest, OffThePolygonTheTapsDoNothingThoughTheIndicatorsFilterWouldHit) {
  with_both();
  // Checks the premise: the wider filter does hit at this point, so the empty results below come
  // from the polygon filter and not from a ray that misses everything.
  ASSERT_FALSE(hits(past_floor(), TrackableType::all_planes).empty());
  sim.tap(phone, past_floor());
  EXPECT_TRUE(cars().empty());
  EXPECT_TRUE(anchors().referencePoints.empty());
}

TEST_F(TapTest, AnAnchorRefusedWhileTrackingIsLostIsNotRecorded) {
  with_both();
  app.ar().force_tracking_lost(2);
  sim.tap(phone, on_floor());
  // The refused anchor must leave no entry, null or otherwise, in the component's list, and none
  // in the session either.
  EXPECT_TRUE(anchors().referencePoints.empty());
  EXPECT_TRUE(app.ar().anchors().empty());
  EXPECT_EQ(cars().size(), 1u) << "placing needs no anchor";
  EXPECT_TRUE(complaints().empty());
}

TEST_F(TapTest, EachClassSharesOneHitListAcrossItsInstances) {
  // The second node has a raycaster and a controller of its own with another template, so one tap
  // makes a Car and a Truck and shows that both instances ran.
  open(R"({"type": "ArRaycastManager"}, {"type": "ArAnchorManager"},
          {"type": "PlacementController", "fields": {"placedTemplate": {"template": "Car"}}},
          {"type": "ReferencePointManager"})",
       R"({"name": "Second", "components": [{"type": "ArRaycastManager"},
          {"type": "PlacementController", "fields": {"placedTemplate": {"template": "Truck"}}}]})");
  find_floor();
  sim.tap(phone, on_floor());
  EXPECT_EQ(cars().size(), 1u);
  EXPECT_EQ(nodes_named("Truck"), 1u);
  auto& shared = PlacementController::hits(app);
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(shared.front().type, TrackableType::plane_within_polygon);
  // Compares addresses, not contents: both lists hold hits of the same tap and could look alike.
  EXPECT_NE(&shared, &ReferencePointManager::hits(app)) << "a list per class";
  EXPECT_FALSE(ReferencePointManager::hits(app).empty());
}

TEST_F(TapTest, WithoutItsServicesATapDoesNothingAndNothingIsLogged) {
  open(R"({"type": "PlacementController", "fields": {"placedTemplate": {"template": "Car"}}},
          {"type": "ReferencePointManager"})",
       R"({"name": "Raycast only", "components": [{"type": "ArRaycastManager"}, {"type": "ReferencePointManager"}]})");
  find_floor();
  // Three taps, so that a failure that only appears on a repeated tap would be caught too.
  for (int i = 0; i < 3; ++i) sim.tap(phone, on_floor());
  EXPECT_TRUE(cars().empty());
  EXPECT_TRUE(phone.component<ReferencePointManager>("AR Session Origin").referencePoints.empty());
  // This node has the raycaster but no anchor manager, the half-equipped case: a hit can be found,
  // yet there is nothing to make an anchor with.
  EXPECT_TRUE(phone.component<ReferencePointManager>("Raycast only").referencePoints.empty());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}
