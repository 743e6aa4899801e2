// The simulated phone's AR session: planes found over time from what the camera has seen of the
// room, tracking lost by fast movement or a forced loss, raycasts with their hit kinds and
// filters, anchors, and what the frame's AR step gives the scene (nodes that follow the device,
// plane and camera managers).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ar/anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/camera_manager.h"
#include "platform/ar/device.h"
#include "platform/ar/plane_manager.h"
#include "platform/ar/polygon.h"
#include "platform/ar/pose_driver.h"
#include "platform/ar/raycast_manager.h"
#include "platform/ar/room.h"
#include "platform/core/behaviour.h"
#include "platform/core/failure.h"
#include "platform/files/json_file.h"
#include "platform/render/camera.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// The build has to define RESCUE_AR_TEST_DATA. The times, speeds and table measures in these tests
// belong to this room file, so a change to it moves the expected values.
const std::filesystem::path kRoom = std::filesystem::path(RESCUE_AR_TEST_DATA) / "rooms" / "ar_room.json";

SimPhoneOptions in_test_room() {
  SimPhoneOptions o;
  o.room = kRoom;
  return o;
}

// Looks down at the floor on the side of the room away from the boxes (they are at -z and +x).
const DevicePose kFloorView{{0.0f, 1.4f, 1.5f}, 90.0f, -50.0f};
// Looks down at the near half of the table top (1 x 1 m at height 0.8, centred on (2, -1)).
const DevicePose kTableNearHalf{{2.0f, 1.6f, 0.2f}, 0.0f, -62.0f};

struct ArTest : ::testing::Test {
  // The order of the members matters: the phone, the app and the session are references reached
  // through the simulation and are bound in the order declared.
  Sim sim;
  Sim::Phone& phone = sim.add_phone("phone", in_test_room());
  App& app = phone.app();
  ArSession& ar = app.ar();

  // The pose is set in one go, however far away it is, so a long jump between two frames counts as
  // fast movement.
  void place(const DevicePose& pose) { app.device().set_pose(pose); }

  // The pointer leads into the session's own list and is null when the surface has not been found.
  // Look it up again after frames have run instead of keeping it, as the table test does after
  // each tilt.
  const ArPlane* on(const std::string& surface) const {
    for (const ArPlane& p : ar.planes())
      if (p.surface == surface) return &p;
    return nullptr;
  }

  // A ray straight down onto (x, z).
  std::vector<ArRaycastHit> down_onto(float x, float z, TrackableType filter = TrackableType::all_planes) const {
    std::vector<ArRaycastHit> hits;
    // Starting at height 5 makes the distances easy to tell: 5 to the floor at height 0, and 5 -
    // 0.8 = 4.2 to the table top.
    ar.raycast({{x, 5.0f, z}, {0.0f, -1.0f, 0.0f}}, filter, hits);
    return hits;
  }

  // Pitches the phone by `degrees` over `frames` frames, slowly enough to keep tracking.
  void tilt(float degrees, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The tests ask for 6 degrees over 20 frames: 0.3 a frame, or 18 a second, well under the
      // 120 the room allows.
      app.device().turn(0.0f, degrees / static_cast<float>(frames));
      sim.step();
    }
  }
};

// The sign of the area depends only on which way round the corners run, so it is dropped.
float area(const ArPlane& p) { return std::abs(signed_area(p.boundary)); }

// Notes where a node is when the frame's per-frame hooks run.
class Watcher : public Behaviour {
 public:
  // It must be set before the first frame and the node must outlive this behaviour, since the hook
  // follows the pointer without a check.
  Node* watched = nullptr;
  Vec3 seen{0.0f};
  void on_update() override { seen = watched->transform().position(); }
};

}  // namespace

TEST_F(ArTest, ASurfaceIsFoundOnlyAfterItHasBeenInViewForTheRoomsDelayThenStopsBeingEstimated) {
  place(kFloorView);
  sim.step_seconds(0.45);
  EXPECT_TRUE(ar.planes().empty()) << "0.5 s of view are needed";
  // The total is now 0.55 s, just past the delay, so the plane is new and still estimated. Another
  // half second makes 1.05 s and turns it tracked; tests below run 0.55 s when they want an
  // estimated plane and 1.2 s for a tracked one.
  sim.step_seconds(0.1);
  ASSERT_EQ(ar.planes().size(), 1u);
  const ArPlane& floor = ar.planes().front();
  EXPECT_EQ(floor.surface, "floor");
  EXPECT_EQ(floor.kind, PlaneKind::estimated);
  EXPECT_FLOAT_EQ(floor.pose.position.y, 0.0f);
  // The id is copied out because the list may change in the frames that follow.
  const TrackableId id = floor.id;
  sim.step_seconds(0.5);
  ASSERT_EQ(ar.planes().size(), 1u);
  EXPECT_EQ(ar.planes().front().kind, PlaneKind::tracked);
  EXPECT_EQ(ar.planes().front().id, id) << "the same plane, still under its id";
  EXPECT_EQ(on("Table"), nullptr) << "the table was never in view";
}

TEST_F(ArTest, ATableTopNotYetSeenIsMissedAndItsOutlineGrowsOnceItIsSeen) {
  place(kFloorView);
  sim.step_seconds(1.2);
  ASSERT_NE(on("floor"), nullptr);
  // Straight down onto the table's centre: only the floor (its extension) answers.
  for (const ArRaycastHit& hit : down_onto(2.0f, -1.0f))
    EXPECT_NEAR(hit.pose.position.y, 0.0f, 1e-5f) << "no hit on the unseen table top";

  // Turning to the table slowly keeps tracking; the near half of its top comes into view.
  for (int i = 0; i < 60; ++i) {
    // The first pass sets the whole pose and the others repeat it, so the phone stands still from
    // then on. Sixty frames are a second, twice the 0.5 s of view the table needs, which leaves
    // room for tracking to recover from the jump.
    app.device().set_pose(kTableNearHalf);
    sim.step();
  }
  const ArPlane* table = on("Table");
  ASSERT_NE(table, nullptr);
  EXPECT_NEAR(table->pose.position.y, 0.8f, 1e-5f);
  const float seen_first = area(*table);
  EXPECT_GT(seen_first, 0.05f);
  EXPECT_LT(seen_first, 0.8f) << "only part of the 1 m² top is in view";
  // The top spans z from -1.5 to -0.5, so z = -0.6 is 0.1 m inside its near edge, the part seen
  // first.
  const auto hits = down_onto(2.0f, -0.6f);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().trackable, table->id) << "the table top is the nearest hit";
  EXPECT_NEAR(hits.front().pose.position.y, 0.8f, 1e-5f);

  // Raising the view sweeps the rest of the top: the outline grows and never leaves the surface.
  float last = seen_first;
  // Four tilts of 6 degrees bring the pitch from -62 to -38. The pointer is fetched again after
  // each, and the area may shrink by no more than rounding.
  for (int step = 0; step < 4; ++step) {
    tilt(6.0f, 20);
    table = on("Table");
    EXPECT_GE(area(*table), last - 1e-4f);
    last = area(*table);
    for (const Vec2 corner : table->boundary) {
      // Corners are stored in the plane's own two axes, so they are taken to the world before
      // being held against the table's square, half a metre each way from (2, -1).
      const Vec3 world = table->to_world(corner);
      EXPECT_LE(std::abs(world.x - 2.0f), 0.5f + 1e-4f);
      EXPECT_LE(std::abs(world.z + 1.0f), 0.5f + 1e-4f);
    }
  }
  EXPECT_GT(last, seen_first + 0.2f);
  // A look to each side shows its edges: then all of it has been seen.
  for (const float yaw : {12.0f, -24.0f}) {
    // The second look is -24 degrees, back through the middle to 12 on the other side. At 40
    // frames each, the turns run at 18 and 36 degrees a second and keep tracking.
    for (int i = 0; i < 40; ++i) {
      app.device().turn(yaw / 40.0f, 0.0f);
      sim.step();
    }
  }
  EXPECT_NEAR(area(*on("Table")), 1.0f, 0.05f);
  EXPECT_NEAR(on("Table")->extent.x, 1.0f, 0.02f);
  EXPECT_NEAR(on("Table")->extent.y, 1.0f, 0.02f);
}

TEST_F(ArTest, PlanesKeepTheirIdsAndEachSurfaceGetsItsOwn) {
  place(kFloorView);
  sim.step_seconds(1.2);
  const TrackableId floor = on("floor")->id;
  for (int i = 0; i < 90; ++i) {
    app.device().set_pose(kTableNearHalf);
    sim.step();
  }
  ASSERT_NE(on("Table"), nullptr);
  EXPECT_EQ(on("floor")->id, floor);
  EXPECT_NE(on("Table")->id, floor);
  // The pointers themselves are compared: looking up by id and searching by surface name must
  // reach the same record, not two equal copies.
  EXPECT_EQ(ar.find_plane(floor), on("floor"));
}

TEST_F(ArTest, MovingOrTurningFasterThanTheRoomAllowsLosesTrackingAndPausesDetection) {
  place(kFloorView);
  sim.step();
  // Round a circle of 0.5 m at 0.1 rad a frame: 3 m/s; the room allows 1.5.
  for (int i = 0; i < 90; ++i) {
    DevicePose pose = kFloorView;
    // In one frame the phone covers 0.5 x 0.1 = 0.05 m, which at 60 frames a second makes the 3
    // m/s.
    pose.position += 0.5f * Vec3(std::cos(0.1f * i), 0.0f, std::sin(0.1f * i));
    place(pose);
    sim.step();
    // The first three frames are not checked, which leaves the loss time to show after the
    // movement starts.
    if (i > 2) {
      EXPECT_EQ(ar.tracking(), TrackingState::lost) << "frame " << i;
    }
  }
  // The 90 frames last 1.5 s, three times the view the floor needs, so an empty list can only come
  // from detection standing still.
  EXPECT_TRUE(ar.planes().empty()) << "no detection while tracking is lost";
  // 3 degrees a frame is 180 a second; the room allows 120.
  for (int i = 0; i < 30; ++i) {
    // The phone now turns on the spot, so its speed is zero and the turn rate alone has to keep
    // tracking lost.
    app.device().turn(3.0f, 0.0f);
    sim.step();
    if (i > 2) {
      EXPECT_EQ(ar.tracking(), TrackingState::lost) << "frame " << i;
    }
  }
  EXPECT_TRUE(ar.planes().empty());
  // Held still, it tracks again from the first picture that saw no movement and finds the floor.
  sim.step(5);
  EXPECT_EQ(ar.tracking(), TrackingState::tracking);
  sim.step_seconds(0.6);
  EXPECT_NE(on("floor"), nullptr);
}

TEST_F(ArTest, ForcedLossLastsExactlyItsFramesAndRefusesAnchors) {
  place(kFloorView);
  sim.step();
  // The count is in frames: the next three steps are lost and the fourth tracks again. A step ran
  // beforehand, so the session was already running when the loss began.
  ar.force_tracking_lost(3);
  for (int i = 0; i < 3; ++i) {
    sim.step();
    EXPECT_EQ(ar.tracking(), TrackingState::lost) << "frame " << i;
    EXPECT_FALSE(ar.add_anchor({}).has_value());
  }
  sim.step();
  EXPECT_EQ(ar.tracking(), TrackingState::tracking);
  EXPECT_TRUE(ar.anchors().empty()) << "refused anchors are not recorded";
  const auto anchor = ar.add_anchor({{1.0f, 0.0f, 1.0f}, identity_rotation()});
  ASSERT_TRUE(anchor.has_value());
  ASSERT_EQ(ar.anchors().size(), 1u);
  EXPECT_EQ(ar.anchors().front().id, anchor->id);
}

TEST_F(ArTest, ADetectionPausedByAForcedLossFindsThePlaneThatMuchLater) {
  place(kFloorView);
  // Thirty frames are 0.5 s, and the time in view does not run during them. After 0.95 s only 0.45
  // s have counted; the next 0.1 s brings that to 0.55, past the 0.5 needed.
  ar.force_tracking_lost(30);
  sim.step_seconds(0.95);
  EXPECT_TRUE(ar.planes().empty()) << "0.5 s lost, 0.45 s of view";
  sim.step_seconds(0.1);
  EXPECT_NE(on("floor"), nullptr);
}

// The floor seen at a slant is a trapezoid: its bounds hold corners outside it.
TEST_F(ArTest, HitKindsAndFiltersFollowWhereTheRayMeetsThePlane) {
  place(kFloorView);
  sim.step_seconds(1.2);
  const ArPlane& floor = *on("floor");
  ASSERT_EQ(floor.kind, PlaneKind::tracked);
  Vec2 centroid(0.0f);
  // The mean of the corners of a convex polygon lies inside it, which makes it a sure hit of the
  // strictest kind.
  for (const Vec2 p : floor.boundary) centroid += p / static_cast<float>(floor.boundary.size());
  // Drawing the corners in by 2 percent keeps rounding from putting them outside the bounds they
  // are meant to test.
  const Vec2 half = floor.extent * 0.5f * 0.98f;
  Vec2 bounds_only(0.0f);
  bool found = false;
  for (const Vec2 corner : {Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y), Vec2(-half.x, half.y)})
    if (!inside_convex(floor.boundary, corner)) {
      bounds_only = corner;
      found = true;
    }
  ASSERT_TRUE(found) << "a corner of the bounds outside the polygon";
  // Three half extents from the centre is beyond both the outline and the bounds, so only the
  // endless extension of the plane can answer there.
  const Vec2 outside = Vec2(half.x * 3.0f, 0.0f);

  using T = TrackableType;
  struct Case {
    const char* name;
    Vec2 local;
    TrackableType filter;
    TrackableType expected;
  };
  // A hit reports the tightest kind that both fits the point and passes the filter. The centroid
  // is a polygon hit under all_planes but a bounds hit when only bounds are asked for. The last
  // row gets nothing because the floor is tracked by now, and the estimated kind no longer applies
  // to it.
  const Case cases[] = {
      {"polygon, all planes", centroid, T::all_planes, T::plane_within_polygon},
      {"polygon, polygon only", centroid, T::plane_within_polygon, T::plane_within_polygon},
      {"polygon, bounds only", centroid, T::plane_within_bounds, T::plane_within_bounds},
      {"bounds, all planes", bounds_only, T::all_planes, T::plane_within_bounds},
      {"bounds, polygon only", bounds_only, T::plane_within_polygon, T::none},
      {"bounds, infinity only", bounds_only, T::plane_within_infinity, T::plane_within_infinity},
      {"outside, all planes", outside, T::all_planes, T::plane_within_infinity},
      {"outside, polygon or bounds", outside, T::plane_within_polygon | T::plane_within_bounds, T::none},
      {"polygon, estimated only", centroid, T::plane_estimated, T::none},
  };
  for (const Case& c : cases) {
    const Vec3 at = floor.to_world(c.local);
    const auto hits = down_onto(at.x, at.z, c.filter);
    // An empty result has no first hit to look at, so these cases end here.
    if (c.expected == T::none) {
      EXPECT_TRUE(hits.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(hits.size(), 1u) << c.name;
    EXPECT_EQ(hits.front().type, c.expected) << c.name;
    EXPECT_EQ(hits.front().trackable, floor.id) << c.name;
    EXPECT_NEAR(hits.front().distance, 5.0f, 1e-5f) << c.name;
    EXPECT_NEAR(glm::length(hits.front().pose.position - at), 0.0f, 1e-4f) << c.name;
  }
}

TEST_F(ArTest, AnEstimatedPlaneAnswersOnlyTheEstimatedKindInsideItsBounds) {
  place(kFloorView);
  sim.step_seconds(0.55);
  const ArPlane& floor = *on("floor");
  ASSERT_EQ(floor.kind, PlaneKind::estimated);
  const Vec3 centre = floor.pose.position;
  EXPECT_EQ(down_onto(centre.x, centre.z).front().type, TrackableType::plane_estimated);
  EXPECT_TRUE(down_onto(centre.x, centre.z, TrackableType::plane_within_polygon).empty());
  // Twice the full extent from the centre is four half extents out, far beyond the bounds.
  const Vec3 far = floor.to_world({floor.extent.x * 2.0f, 0.0f});
  EXPECT_TRUE(down_onto(far.x, far.z).empty()) << "no infinite extension yet";
}

TEST_F(ArTest, HitsComeNearestFirstAndRaysFromBelowOrAlongAPlaneMissIt) {
  place(kFloorView);
  sim.step_seconds(1.2);
  for (int i = 0; i < 60; ++i) {
    app.device().set_pose(kTableNearHalf);
    sim.step();
  }
  const auto hits = down_onto(2.0f, -0.6f);
  // Both planes answer the same ray: the table at distance 4.2 and the floor under it at 5, and
  // the order must follow the distance and not which was found first.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].trackable, on("Table")->id);
  EXPECT_EQ(hits[1].trackable, on("floor")->id);
  EXPECT_LT(hits[0].distance, hits[1].distance);
  // A point of the found floor beside the table: the ray meets the table's extension first.
  const ArPlane& table = *on("Table");
  const ArPlane& floor = *on("floor");
  std::optional<Vec3> beside;
  for (const Vec2 corner : floor.boundary) {
    const Vec3 p = floor.to_world(corner * 0.9f);
    const Vec2 on_table = table.to_local(p);
    // The whole extent is used, not half, so the point is more than a table's width from its
    // centre along both axes. Scaling the floor's corner by 0.9 keeps the point off the edge of
    // the floor's outline.
    if (std::abs(on_table.x) > table.extent.x && std::abs(on_table.y) > table.extent.y) beside = p;
  }
  ASSERT_TRUE(beside) << "a part of the found floor beside the table";
  const auto floor_beside = down_onto(beside->x, beside->z);
  ASSERT_EQ(floor_beside.size(), 1u) << "the table's extension does not float over the floor found beyond it";
  EXPECT_EQ(floor_beside[0].trackable, on("floor")->id);
  EXPECT_NE(floor_beside[0].type, TrackableType::plane_within_infinity);
  std::vector<ArRaycastHit> out;
  // The first ray rises from below the floor and so reaches the planes from their back. The next
  // one runs level at height 1, parallel to them, and has no meeting point at all.
  EXPECT_FALSE(ar.raycast({{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, TrackableType::all_planes, out));
  EXPECT_FALSE(ar.raycast({{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, TrackableType::all_planes, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(ArTest, NodesThatFollowTheDeviceTakeItsPoseBeforeTheFramesHooks) {
  Node& driven = app.create_node("AR Camera");
  driven.add_component<ArPoseDriver>();
  Node& camera = app.create_node("Old style");
  // There are two ways to follow the device, the pose driver component and this flag on a camera,
  // and both must give the same pose.
  camera.add_component<Camera>().follow_device = true;
  Node& still = app.create_node("Still camera");
  still.add_component<Camera>();
  Node& off = app.create_node("Inactive");
  off.add_component<ArPoseDriver>();
  off.set_active(false);
  app.create_node("Watcher").add_component<Watcher>().watched = &driven;
  sim.step();
  // The pose changes between two frames and then exactly one frame runs. If the driven node were
  // moved after the hooks, the watcher would still have noted the old place.
  place({{1.0f, 1.2f, 0.5f}, 30.0f, -20.0f});
  sim.step();
  const DevicePose& pose = app.device().pose();
  EXPECT_EQ(phone.component<Watcher>("Watcher").seen, pose.position) << "moved before the hooks";
  for (Node* n : {&driven, &camera}) {
    EXPECT_NEAR(glm::length(n->transform().position() - pose.position), 0.0f, 1e-6f) << n->name();
    EXPECT_NEAR(std::abs(glm::dot(n->transform().rotation(), pose.rotation())), 1.0f, 1e-6f) << n->name();
  }
  EXPECT_EQ(still.transform().position(), Vec3(0.0f));
  EXPECT_EQ(off.transform().position(), Vec3(0.0f));
  EXPECT_TRUE(follows_device(*camera.get_component<Camera>()));
  EXPECT_FALSE(follows_device(*still.get_component<Camera>()));
}

TEST_F(ArTest, ThePlaneManagerShowsItsHintUntilAPlaneIsFoundAndHearsEachChange) {
  // The hint starts inactive, so finding it active later shows that the manager switched it on.
  phone.open_scene_json(R"({"nodes": [
    {"name": "Hint", "active": false},
    {"name": "AR Session", "components": [{"type": "ArPlaneManager", "fields": {"detectionHint": "Hint"}}]}
  ]})");
  auto& manager = phone.component<ArPlaneManager>("AR Session");
  std::vector<std::string> heard;
  manager.planes_changed.subscribe(manager, [&](const PlaneChanges& c) {
    // Each entry reads "added updated", so "1 0" is one new plane and "0 1" a change to a known
    // one.
    heard.push_back(std::to_string(c.added.size()) + " " + std::to_string(c.updated.size()));
  });
  place(kFloorView);
  sim.step();
  EXPECT_TRUE(phone.node("Hint").active_self()) << "shown while no plane is found";
  sim.step_seconds(0.55);
  EXPECT_FALSE(phone.node("Hint").active_self());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "1 0");
  // Updates may have come in already, so the count is kept and only a rise past it proves the next
  // change was reported.
  const auto updates = std::count(heard.begin(), heard.end(), "0 1");
  sim.step_seconds(0.5);
  EXPECT_GT(std::count(heard.begin(), heard.end(), "0 1"), updates) << "the plane turned tracked";
  EXPECT_EQ(manager.planes().size(), 1u);
}

TEST_F(ArTest, TheCameraManagersFrameEventComesAtTheCamerasRateOncePerSubscription) {
  phone.open_scene_json(R"({"nodes": [{"name": "AR Camera", "components": [
    {"type": "ArPoseDriver"}, {"type": "Camera"}, {"type": "ArCameraManager"}]}]})");
  auto& manager = phone.component<ArCameraManager>("AR Camera");
  EXPECT_DOUBLE_EQ(manager.frame_rate(), 30.0);
  std::vector<ArCameraFrame> first;
  int second = 0;
  manager.frame_received.subscribe(manager, [&](const ArCameraFrame& f) { first.push_back(f); });
  const auto id = manager.frame_received.subscribe(manager, [&](const ArCameraFrame&) { ++second; });
  // The newest picture at time t is the whole part of 30 t. The first frame, at 1/60 s, gives
  // picture 0 and the sixtieth, at 1 s, gives picture 30, hence 31 of them.
  sim.step(60);
  ASSERT_EQ(first.size(), 31u) << "pictures 0 to 30 in the first second at 60 frames a second";
  EXPECT_EQ(second, 31) << "a second subscription is a second call";
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].index, static_cast<long long>(i));
    // The time stamp is that of the picture, index / 30, not that of the app frame that delivers
    // it.
    EXPECT_DOUBLE_EQ(first[i].timestamp, static_cast<double>(i) / 30.0);
  }
  manager.frame_received.unsubscribe(id);
  // Two frames at 60 a second bring one more picture, which only the subscription still in place
  // receives.
  sim.step(2);
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(second, 31);
}

TEST(ArFrameRate, ACameraFasterThanTheAppBringsOnePictureAFrame) {
  Sim sim(1.0 / 20.0);
  auto& phone = sim.add_phone("phone", in_test_room());
  phone.open_scene_json(R"({"nodes": [{"name": "AR Camera", "components": [{"type": "ArCameraManager"}]}]})");
  auto& manager = phone.component<ArCameraManager>("AR Camera");
  std::vector<long long> indices;
  manager.frame_received.subscribe(manager, [&](const ArCameraFrame& f) { indices.push_back(f.index); });
  // The frames end at 0.05, 0.1, 0.15 and 0.2 s, where 30 t is 1.5, 3, 4.5 and 6. The whole parts
  // are 1, 3, 4 and 6, so pictures 0, 2 and 5 are passed over and not delivered late.
  sim.step(4);
  // 30 pictures a second, 20 frames: the newest picture of each frame.
  EXPECT_EQ(indices, (std::vector<long long>{1, 3, 4, 6}));
}

TEST_F(ArTest, AnAnchorsNodeKeepsItsWorldPoseAndGoesWithItsRecord) {
  phone.open_scene_json(R"({"nodes": [{"name": "AR Session", "components": [{"type": "ArAnchorManager"}]}]})");
  auto& manager = phone.component<ArAnchorManager>("AR Session");
  sim.step();
  const Pose pose{{1.0f, 0.0f, -1.0f}, glm::angleAxis(glm::radians(40.0f), kUp)};
  ArAnchor* anchor = manager.add_anchor(pose);
  ASSERT_NE(anchor, nullptr);
  Node& node = anchor->node();
  EXPECT_EQ(node.name(), "Anchor " + std::to_string(anchor->id()));
  Node& child = app.create_node("Marker");
  child.transform().set_position({1.0f, 0.5f, -1.0f});
  // Taking a parent keeps the marker's place in the world, so once the anchor's node is back at
  // its pose the marker must be back at (1, 0.5, -1) as well.
  child.set_parent(&node);
  node.transform().set_position({3.0f, 3.0f, 3.0f});
  // One centimetre in a frame is 0.6 m/s, under the 1.5 the room allows, so tracking holds while
  // the node is put back.
  app.device().move(0.01f, 0.0f, 0.0f);
  sim.step();
  EXPECT_EQ(node.transform().position(), pose.position) << "put back where it is anchored";
  EXPECT_NEAR(glm::length(child.transform().position() - Vec3(1.0f, 0.5f, -1.0f)), 0.0f, 1e-5f);
  ASSERT_EQ(ar.anchors().size(), 1u);
  app.destroy(node);
  sim.step(2);
  EXPECT_TRUE(ar.anchors().empty()) << "an anchor whose node is gone is dropped";
  // With tracking lost the manager must return null and leave no record behind, just as the
  // session refuses anchors of its own.
  ar.force_tracking_lost(1);
  sim.step();
  EXPECT_EQ(manager.add_anchor(pose), nullptr);
  EXPECT_TRUE(ar.anchors().empty());
}

TEST_F(ArTest, AnAnchorPrefabIsCopiedAsTheAnchorsNode) {
  phone.open_scene_json(R"({
    "templates": {"Flag": {"components": [{"type": "MeshRenderer"}], "children": [{"name": "Pole"}]}},
    "nodes": [{"name": "AR Session", "components": [{"type": "ArAnchorManager",
      "fields": {"anchorPrefab": {"template": "Flag"}}}]}]})");
  sim.step();
  // The manager makes the node from the template, with its component and child, and still has to
  // place the copy at the pose asked for.
  ArAnchor* anchor = phone.component<ArAnchorManager>("AR Session").add_anchor({{0.5f, 0.0f, 0.5f}, identity_rotation()});
  ASSERT_NE(anchor, nullptr);
  EXPECT_NE(anchor->node().get_component<MeshRenderer>(), nullptr);
  EXPECT_EQ(anchor->node().child_count(), 1);
  EXPECT_EQ(anchor->node().transform().position(), Vec3(0.5f, 0.0f, 0.5f));
}

TEST(ArRoomFile, TheArSettingsAreReadAndBadOnesRefusedWithTheirPlace) {
  const Room room = Room::load(kRoom);
  // These two values are the ones the timing and turning tests above count on, so a changed room
  // file shows up here as well.
  EXPECT_DOUBLE_EQ(room.ar.detect_after, 0.5);
  EXPECT_FLOAT_EQ(room.ar.max_turn_rate, 120.0f);
  struct Case {
    const char* ar;
    const char* message;
  };
  const Case cases[] = {
      {R"({"frameRate": 0})", "at /ar/frameRate: a value from 1 to 240"},
      {R"({"fieldOfView": 200})", "at /ar/fieldOfView"},
      {R"({"range": 0})", "at /ar/range: a value above 0"},
      {R"({"detectAfter": -1})", "at /ar/detectAfter"},
      {R"({"maxSpeed": "fast"})", "at /ar/maxSpeed"},
      {R"({"speed": 1})", "speed"},
  };
  for (const Case& c : cases) {
    // A refusal must be a FileError whose text contains the given piece. Reading the settings
    // without an exception is the failure, and the last case expects an unknown key to be refused
    // by name, not ignored.
    try {
      Room::parse(parse_json(std::string(R"({"ar": )") + c.ar + "}", "room.json"), "room.json");
      ADD_FAILURE() << c.ar << " was read";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(ArTest, TheRaycastServiceReadsScreenPointsThroughTheCameraThePictureComesFrom) {
  phone.open_scene_json(R"({"nodes": [
    {"name": "Plain", "position": [0, 5, 0], "components": [{"type": "Camera"}]},
    {"name": "AR Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}, {"type": "ArPoseDriver"}]},
    {"name": "Target", "components": [{"type": "Camera", "fields": {"targetSize": [200, 100]}}]},
    {"name": "AR Session Origin", "components": [{"type": "ArRaycastManager"}]}]})");
  place(kFloorView);
  sim.step();
  auto& rays = phone.component<ArRaycastManager>("AR Session Origin");
  const auto same = [](const Ray& a, const Ray& b) {
    return glm::length(a.origin - b.origin) < 1e-5f && glm::length(a.direction - b.direction) < 1e-5f;
  };
  // On the 1080 x 2340 screen this point is a quarter across and about 0.64 up. On the 200 x 100
  // target the same fractions are x = 50 and y = 64.1, which the check on the target camera uses.
  const Vec2 point{270.0f, 1500.0f};
  EXPECT_TRUE(same(rays.screen_ray(point), phone.component<Camera>("AR Camera").screen_point_to_ray(point)))
      << "the camera that follows the device, not the first camera";
  // A camera set by hand takes precedence over the one that follows the device.
  rays.camera = &phone.component<Camera>("Target");
  EXPECT_TRUE(same(rays.screen_ray(point), rays.camera->screen_point_to_ray({50.0f, 1500.0f / 2340.0f * 100.0f})))
      << "a target's picture at the same fraction";
  // With no camera set and the following one inactive, the service falls back to the device's own
  // view, although the scene's "Plain" camera is still active.
  rays.camera.reset();
  phone.node("AR Camera").set_active(false);
  // The phone's own camera: 60 degrees high, from the device's pose.
  const Ray centre = rays.screen_ray({540.0f, 1170.0f});
  // The top edge is half the field of view from the centre, so 60 degrees shows up as an angle of
  // 30.
  const Ray top = rays.screen_ray({540.0f, 2340.0f});
  const Quat pose = app.device().pose().rotation();
  EXPECT_TRUE(same(centre, {app.device().pose().position, pose * kForward}));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(centre.direction, top.direction))), 30.0f, 1e-3f);
}

// The phone's camera sees the room's 60 degrees across the picture's longer side, as its sensor
// turns with the phone: its own rays and those of a scene camera of the same field of view agree
// in both orientations, and turning the phone does not zoom.
TEST_F(ArTest, TheSessionsRaysSeeTheFieldOfViewAcrossTheLongerSideInBothOrientations) {
  phone.open_scene_json(R"({"nodes": [
    {"name": "AR Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}, {"type": "ArPoseDriver"}]},
    {"name": "AR Session Origin", "components": [{"type": "ArRaycastManager"}]}]})");
  place(kFloorView);
  sim.step();
  auto& rays = phone.component<ArRaycastManager>("AR Session Origin");
  const auto degrees = [](const Ray& a, const Ray& b) {
    // Rounding can push the dot product of two equal directions just above 1, where acos has no
    // value, so it is clamped first.
    return glm::degrees(std::acos(std::clamp(glm::dot(a.direction, b.direction), -1.0f, 1.0f)));
  };
  // Half the angle across the shorter side comes from scaling the tangent, not the angle: 0.577 x
  // 1080 / 2340 = 0.266, about 14.9 degrees, where scaling 30 itself would give 13.8.
  const float short_side = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 1080.0f / 2340.0f));
  for (const Orientation o : {Orientation::portrait, Orientation::landscape_left}) {
    app.screen().set_orientation(o);
    sim.step();
    const Vec2 size = app.screen().size();
    const bool landscape = size.x > size.y;
    const Vec2 centre = size * 0.5f;
    // The last point lies off both axes, so it also catches swapped axes or a picture turned the
    // wrong way, which the centre and edge points could let through.
    const Vec2 points[] = {centre, {size.x, centre.y}, {centre.x, size.y}, {size.x * 0.2f, size.y * 0.9f}};
    for (const Vec2 p : points) {
      // Switching this node on and off chooses which camera the service uses. No frame runs
      // between the two rays, so both come from the same device pose.
      phone.node("AR Camera").set_active(true);
      const Ray scene_camera = rays.screen_ray(p);
      phone.node("AR Camera").set_active(false);
      const Ray own = rays.screen_ray(p);
      EXPECT_LT(glm::length(own.direction - scene_camera.direction), 1e-5f) << to_string(p) << (landscape ? " landscape" : "");
      EXPECT_LT(glm::length(own.origin - scene_camera.origin), 1e-5f);
    }
    // The scene camera is inactive after the loop, so the angles below are measured on the phone's
    // own rays.
    const Ray middle = rays.screen_ray(centre);
    EXPECT_NEAR(degrees(middle, rays.screen_ray({size.x, centre.y})), landscape ? 30.0f : short_side, 1e-3f);
    EXPECT_NEAR(degrees(middle, rays.screen_ray({centre.x, size.y})), landscape ? short_side : 30.0f, 1e-3f);
  }
}

// Plane detection sees what the picture shows: looking straight down, the floor seen is as wide as
// the picture across the device's right and as long along its up, the 60 degrees along the longer
// side of the screen.
TEST_F(ArTest, TheFloorSeenHasThePicturesShapeInBothOrientations) {
  // From 1.4 m up, 30 degrees each way covers 2 x 1.4 x 0.577 = 1.62 m of floor along the longer
  // side, and 1080 / 2340 of that, 0.75 m, along the shorter.
  const float height = 1.4f, along_long = 2.0f * height * std::tan(glm::radians(30.0f));
  const float along_short = along_long * 1080.0f / 2340.0f;
  for (const Orientation o : {Orientation::portrait, Orientation::landscape_left}) {
    // Each orientation gets a new simulation, because an outline grows with what has been seen and
    // the first view would otherwise widen the second.
    Sim fresh;
    Sim::Phone& p = fresh.add_phone("phone", in_test_room());
    p.app().screen().set_orientation(o);
    const DevicePose down{{0.0f, height, 1.5f}, 0.0f, -89.0f};
    p.app().device().set_pose(down);
    fresh.step_seconds(1.2);
    const ArPlane* floor = nullptr;
    for (const ArPlane& plane : p.app().ar().planes())
      if (plane.surface == "floor") floor = &plane;
    ASSERT_NE(floor, nullptr);
    const Quat r = p.app().device().pose().rotation();
    // The device's up is laid flat on the floor and brought back to length 1, so that distances
    // measured along it are true metres.
    const Vec3 right = r * kRight, up = glm::normalize(Vec3((r * kUp).x, 0.0f, (r * kUp).z));
    // The limits start the wrong way round, so the first corner replaces both of them.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2 corner : floor->boundary) {
      const Vec3 w = floor->to_world(corner);
      // Each corner is measured along the device's right and up. Only the differences between the
      // largest and smallest values are used, so it does not matter where the phone stands.
      const Vec2 q{glm::dot(w, right), glm::dot(w, up)};
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    const bool landscape = o == Orientation::landscape_left;
    EXPECT_NEAR(hi.x - lo.x, landscape ? along_long : along_short, 0.06f) << "across the device's right";
    EXPECT_NEAR(hi.y - lo.y, landscape ? along_short : along_long, 0.06f) << "along the device's up";
  }
}
