// The controls beside the pinch and the twist: the zoom buttons, the press-and-drag tilt, the
// slider height, the hold-to-show control, the touch marker and the billboard.

#include <gtest/gtest.h>

#include "placement/ScaleInOut.h"
#include "placement/rotateController.h"
#include "platform/ui/selectable.h"
#include "touch_fixture.h"

using namespace platform;

namespace {

// A canvas with two buttons, their presses and releases bound to `handlers` of the component on
// "Controls", a slider, and what the controls act on.
std::string controls(const std::string& component, const char* in_press, const char* in_release, const char* out_press,
                     const char* out_release) {
  // The names are pasted into the JSON between quotes as they come, so component and handler names
  // must hold no quote or backslash. The result is a list with one listener, the form both button
  // events take below.
  auto bound = [&](const char* handler) {
    return R"([{"node": "Controls", "component": ")" + component + R"(", "handler": ")" + handler + R"("}])";
  };
  // The buttons are 300 wide with centres 600 apart, so a touch at the centre of one cannot land
  // on the other.
  auto button = [&](const char* name, int x, const char* press, const char* release) {
    return std::string(R"({"name": ")") + name + R"(", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [)" + std::to_string(x) + R"(, -800], "sizeDelta": [300, 200]}},
        {"type": "Image"},
        {"type": "Button", "events": {"onPointerDown": )" + bound(press) + R"(, "onPointerUp": )" + bound(release) + "}}]}";
  };
  // The text is the canvas node alone, without a trailing comma: a caller adds the comma and then
  // its own nodes, among them the "Controls" node that the bindings name. The slider starts at
  // 0.2, not at zero, so that a starting value wrongly applied would move the node.
  return R"({"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [)" +
         button("In", -300, in_press, in_release) + ", " + button("Out", 300, out_press, out_release) + R"(,
      {"name": "Slider", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -1000], "sizeDelta": [800, 60]}},
        {"type": "Slider", "fields": {"value": 0.2}}]}]})";
}

}  // namespace

TEST(ScaleInOut, HeldButtonsStepTheScaleEachFrameAndBothHeldCancel) {
  TouchFixture f(controls("ScaleInOut", "OnPressZoomIn", "OnReleaseZoomIn", "OnPressZoomOut", "OnReleaseZoomOut") + R"(,
    {"name": "Model"},
    {"name": "Controls", "components": [{"type": "ScaleInOut", "fields": {"model": "Model"}}]})");
  const Transform& model = f.phone.node("Model").transform();
  const Vec2 in = f.phone.widget_centre("Canvas/In");
  const Vec2 out = f.phone.widget_centre("Canvas/Out");

  // The press already counts in the first of the three frames, and the frame that sees the release
  // adds nothing: 1 + 3 x 0.1 = 1.3, which the two frames after the lift leave alone.
  f.phone.touch_down(0, in);
  f.sim.step(3);
  f.phone.touch_up(0, in);
  f.sim.step(2);
  EXPECT_NEAR(model.local_scale().x, 1.3f, 1e-5f) << "0.1 a frame for the three frames it was held";
  EXPECT_NEAR(model.local_scale().z, 1.3f, 1e-5f);

  auto& zoom = f.phone.component<ScaleInOut>("Controls");
  // Calling the handler stands for a second finger on the In button. No frame runs between this
  // and the touch on Out, so the scale is still 1.3 when both directions take hold, and four
  // frames of +0.1 and -0.1 keep it there.
  zoom.OnPressZoomIn();
  f.phone.touch_down(0, out);
  f.sim.step(4);
  EXPECT_NEAR(model.local_scale().y, 1.3f, 1e-5f) << "both held";
  // The frame that sees this release already zooms in alone, so two frames give 1.3 + 2 x 0.1 =
  // 1.5.
  f.phone.touch_up(0, out);
  f.sim.step(2);
  EXPECT_NEAR(model.local_scale().y, 1.5f, 1e-5f) << "zoom-in alone again";
  zoom.OnReleaseZoomIn();

  zoom.model = nullptr;
  // One direction has to be held here, since with both released the frame would have no reason to
  // reach for the model.
  zoom.OnPressZoomOut();
  f.sim.step();
  EXPECT_FALSE(f.phone.logged(LogLevel::error, "")) << "no model: nothing to zoom";
}

TEST(RotateController, ADragOnTheNodeTiltsItAboutItsOwnXAxis) {
  // The quarter turn about y sets the lever's own x axis apart from the world's, so a tilt about
  // the wrong one gives another rotation.
  TouchFixture f(R"(
    {"name": "Lever", "rotation": [0, 90, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}, {"type": "rotateController", "fields": {"_sensitivity": 2}}]})");
  const Transform& lever = f.phone.node("Lever").transform();
  const auto& tilt = f.phone.component<rotateController>("Lever");
  const Quat before = lever.rotation();
  const Vec2 c = f.centre();

  f.phone.touch_down(0, c);
  f.sim.step();
  EXPECT_TRUE(tilt._isRotating);
  // The tilt follows the sum of the two offsets, and 5 - 5 = 0 gives no angle.
  f.phone.touch_move(0, c + Vec2(5, -5));
  f.sim.step();
  EXPECT_NEAR(std::abs(glm::dot(lever.rotation(), before)), 1.0f, 1e-6f) << "a diagonal (+5, -5) cancels out";
  EXPECT_EQ(tilt._rotation, Vec3(0, 0, 0));

  // The offset is taken from the finger's place in the frame before, not from where it went down:
  // (5, -2) - (5, -5) = (0, 3). The angle is then -(0 + 3) x 2 = -6 degrees.
  f.phone.touch_move(0, c + Vec2(5, -2));
  f.sim.step();
  EXPECT_EQ(tilt._mouseOffset, Vec3(0, 3, 0));
  // Multiplying on the right turns about the node's own axes. The absolute value is needed because
  // a quaternion and its negative are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(lever.rotation(), before * rotation_from_euler({-6, 0, 0}))), 1.0f, 1e-6f)
      << "up 3 pixels at 2 degrees a pixel: -6 about its own x";

  f.phone.touch_up(0, c + Vec2(5, -2));
  f.sim.step();
  EXPECT_FALSE(tilt._isRotating);
  const Quat released = lever.rotation();
  f.phone.touch_down(0, {10, 10});
  f.sim.step();
  // Were this drag followed, 190 pixels would give 380 degrees, 20 past a full turn, so the
  // comparison could not miss it.
  f.phone.touch_move(0, {200, 10});
  f.sim.step();
  EXPECT_NEAR(std::abs(glm::dot(lever.rotation(), released)), 1.0f, 1e-6f) << "a drag that did not start on it";
}

// A tilt is a one-finger drag: a second finger makes the gesture a pinch or a twist, which tips
// nothing, whether the fingers land together or one after the other, and the finger left once the
// other is lifted does not take the tilt up again.
TEST(RotateController, TwoFingersDownTiltNothing) {
  TouchFixture f(R"(
    {"name": "Lever", "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}, {"type": "rotateController", "fields": {"_sensitivity": 2}}]})");
  const Transform& lever = f.phone.node("Lever").transform();
  const auto& tilt = f.phone.component<rotateController>("Lever");
  const Quat before = lever.rotation();
  const Vec2 c = f.centre();
  // The dot product is the cosine of half the angle between the two, so this limit lets through
  // about 0.16 degrees; the 3 pixel drag below tilts by 6.
  const auto untilted = [&] { return std::abs(glm::dot(lever.rotation(), before)) > 1.0f - 1e-6f; };

  f.two_fingers(c, c + Vec2(40, 0), c - Vec2(100, 30), c + Vec2(140, 30));
  EXPECT_TRUE(untilted()) << "a pinch whose fingers land together on the node";
  EXPECT_FALSE(tilt._isRotating);
  f.lift();

  f.phone.touch_down(0, c);
  f.sim.step();
  f.phone.touch_move(0, c + Vec2(0, -3));
  f.sim.step();
  // From here on the tilt already made is the reference: the second finger must stop further
  // tilting, not undo what the first one did.
  const Quat dragged = lever.rotation();
  ASSERT_FALSE(untilted()) << "one finger tilts";
  f.phone.touch_down(1, c + Vec2(200, 0));
  f.sim.step();
  // Finger 0 goes 20 pixels left in each pass, which would add 40 degrees a frame if it still
  // tilted the lever.
  for (int i = 1; i <= 5; ++i) {
    f.phone.touch_move(0, c + Vec2(-20.0f * i, -3));
    f.phone.touch_move(1, c + Vec2(200.0f + 20.0f * i, 0));
    f.sim.step();
  }
  EXPECT_NEAR(std::abs(glm::dot(lever.rotation(), dragged)), 1.0f, 1e-6f) << "a second finger ends the tilt";
  f.phone.touch_up(1, c + Vec2(300, 0));
  f.sim.step();
  // The remaining finger moves 57 pixels down from (-100, -3), worth 114 degrees. It is still the
  // press that began on the node, so that alone must not be enough to resume.
  f.phone.touch_move(0, c + Vec2(-100, -60));
  f.sim.step();
  EXPECT_NEAR(std::abs(glm::dot(lever.rotation(), dragged)), 1.0f, 1e-6f) << "the finger left does not tilt";
  EXPECT_FALSE(tilt._isRotating);
}

TEST(Slider, TheNodeRisesWithTheSliderOnceItChanges) {
  // No button is pressed in this test, so the four handler names only fill the slots of the shared
  // canvas.
  TouchFixture f(controls("slider", "MoveMe", "MoveMe", "MoveMe", "MoveMe") + R"(,
    {"name": "Controls", "position": [3, 1, 2], "components": [{"type": "slider", "fields": {"myslider": "Canvas/Slider"}}]})");
  const Transform& lift = f.phone.node("Controls").transform();
  f.sim.step();
  EXPECT_EQ(lift.local_position(), Vec3(3, 1, 2)) << "the starting value is not applied";
  // The listener runs inside set_value, with no frame in between. It replaces the whole local
  // position: 0.5 becomes a height of 5, while x = 3 and z = 2 are overwritten with 0.
  f.phone.component<Slider>("Canvas/Slider").set_value(0.5f);
  EXPECT_EQ(lift.local_position(), Vec3(0, 5, 0));

  f.phone.app().destroy(f.phone.node("Controls"));
  f.sim.step();
  f.phone.component<Slider>("Canvas/Slider").set_value(0.7f);
  EXPECT_FALSE(f.phone.logged(LogLevel::error, "")) << "a gone behaviour's listener does nothing";
}

TEST(Buttondown, TheModelShowsWhileTheControlIsHeld) {
  TouchFixture f(controls("buttondown", "Onpressedthrow", "OnReleasethrow", "Onpressedthrow", "OnReleasethrow") + R"(,
    {"name": "Model", "active": false},
    {"name": "Controls", "components": [{"type": "buttondown", "fields": {"model": "Model"}}]})");
  const Vec2 in = f.phone.widget_centre("Canvas/In");
  f.phone.touch_down(0, in);
  f.sim.step();
  EXPECT_TRUE(f.phone.node("Model").active_self());
  f.phone.node("Model").set_active(false);
  f.sim.step();
  EXPECT_TRUE(f.phone.node("Model").active_self()) << "set active every frame it is held";
  // The hide has to win in the frame that sees the release, although the frames before it kept
  // switching the model on.
  f.phone.touch_up(0, in);
  f.sim.step();
  EXPECT_FALSE(f.phone.node("Model").active_self());
}

TEST(TestScript, EveryFrameOfATouchDropsAMarkerInFrontOfTheCamera) {
  TouchFixture f(R"(
    {"name": "Eye", "position": [1, 2.5, 3], "rotation": [0, 90, 0]},
    {"name": "Markers", "position": [0, -1, 0], "components": [
      {"type": "TestScript", "fields": {"spawnTemplate": {"template": "Marker"}, "camera": "Eye"}}]})",
                 1.0 / 60.0, R"({"Marker": {"components": [{"type": "MeshRenderer"}]}})");
  EXPECT_FALSE(f.phone.logged("Touched"));
  f.phone.touch_down(0, {10, 10});
  f.sim.step(2);
  f.phone.touch_up(0, {10, 10});
  f.sim.step(2);

  EXPECT_EQ(f.phone.log().count("Touched1 2.5 3"), 3) << "two frames held and the frame it was lifted in";
  const Node& markers = f.phone.node("Markers");
  ASSERT_EQ(markers.child_count(), 3);
  const Transform& eye = f.phone.node("Eye").transform();
  const Transform& marker = markers.child(0).transform();
  // The eye is turned a quarter about y, so an offset along the world's z would miss this point.
  // The parent lies 1 below the origin, so a marker given this place as its local position would
  // be off by that much.
  const Vec3 expected = eye.position() + 2.0f * eye.forward();
  EXPECT_NEAR(glm::distance(marker.position(), expected), 0.0f, 1e-5f) << to_string(marker.position());
  EXPECT_NEAR(std::abs(glm::dot(marker.rotation(), eye.rotation())), 1.0f, 1e-6f);
}

TEST(Billboard, TheNodeTakesTheLastTaggedCamerasOrientation) {
  TouchFixture f(R"(
    {"name": "Other", "tag": "MainCamera", "rotation": [-30, 40, 10]},
    {"name": "Sign", "position": [2, 0, 0], "rotation": [0, 0, 45], "components": [{"type": "billboard"}]})");
  f.sim.step();
  const Quat sign = f.phone.node("Sign").transform().rotation();
  const Quat camera = f.phone.node("Other").transform().rotation();
  // Forward and up together fix the whole orientation: with forward alone, the sign's own 45
  // degree roll could remain. The sign stands off to the side, so turning it to face the node
  // instead of copying its rotation would show here too.
  EXPECT_NEAR(glm::distance(sign * kForward, camera * kForward), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(sign * kUp, camera * kUp), 0.0f, 1e-5f);
}
