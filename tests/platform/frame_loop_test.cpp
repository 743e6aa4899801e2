// What app code may do from any hook: quit, open a scene, or fail. Quitting and opening free the
// behaviour that asks for them, so from app code they are requests, carried out when the frame
// (or the pause dispatch) ends; the hook that asked goes on, and so does the frame. A renderer
// that fails loses its picture, not the frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_test_types.h"
#include "platform/core/app.h"
#include "platform/files/json_file.h"
#include "platform/files/registration.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/render/render_backend.h"
#include "platform/sim/sim.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

const std::string kData = RESCUE_AR_TEST_DATA;

// The moments at which app code can run. The last seven are not part of a behaviour's own life: a
// bound handler, a code listener, a sequence step, and the pointer, collision and particle hooks.
enum class Hook {
  created,
  enable,
  first_frame,
  update,
  after_update,
  disable,
  destroy,
  pause,
  resume,
  quit,
  ui_handler,
  listener,
  sequence,
  pointer_down_on_node,
  pointer_up_on_node,
  collision_begin,
  particle_hit,
};

enum class Deed { quit, open, open_file, open_json, fail };

// Does its act in one hook, then goes on using itself: were it freed by the act, the sanitizer
// would report it.
class Actor : public Behaviour {
 public:
  // Public so that the test can choose them after the scene is opened and before its first step.
  Hook hook = Hook::update;
  Deed deed = Deed::fail;
  std::string label = "actor";

  void on_created() override { in(Hook::created); }
  void on_enable() override { in(Hook::enable); }
  void on_first_frame() override {
    // The sequence and the listener are set up only for their own cases; in the others this hook
    // adds nothing that could act a second time.
    if (hook == Hook::sequence) start_sequence("act", acting());
    // The listener is stored with the button, not with the actor, so it holds a handle instead of
    // a bare pointer.
    if (hook == Hook::listener)
      app().find("Canvas/Button")->get_component<Button>()->on_click.add_listener([self = Handle<Actor>(this)] {
        self->perform();
      });
    in(Hook::first_frame);
  }
  void on_update() override { in(Hook::update); }
  void on_after_update() override { in(Hook::after_update); }
  void on_disable() override { in(Hook::disable); }
  void on_destroy() override { in(Hook::destroy); }
  // One hook serves both directions, which is why a failure on resuming is also logged as "app
  // pause".
  void on_app_pause(bool paused) override { in(paused ? Hook::pause : Hook::resume); }
  void on_app_quit() override { in(Hook::quit); }
  void on_pointer_down_on_node() override { in(Hook::pointer_down_on_node); }
  void on_pointer_up_on_node() override { in(Hook::pointer_up_on_node); }
  void on_collision_begin(Node&) override { in(Hook::collision_begin); }
  void on_particle_hit(Node&) override { in(Hook::particle_hit); }
  // Bound to the button's click in the scene file.
  void Act() { in(Hook::ui_handler); }

 private:
  Sequence acting() {
    // Waiting a frame moves the act out of on_first_frame and into the sequence's own step, so a
    // failure is reported as "sequence act" and not as "first frame".
    co_await next_frame();
    perform();
  }
  // Every hook passes through here, and only the chosen one acts. Hooks that come each frame, such
  // as update, act each time.
  void in(Hook h) {
    if (h == hook) perform();
  }
  // A deed that is only requested returns here, and the lines after the switch then read and write
  // the actor's own members. A thrown Failure skips them, so "went on" is missing from the log
  // exactly when the deed is to fail.
  void perform() {
    switch (deed) {
      case Deed::quit: app().quit(); break;
      case Deed::open: app().scenes().open("second"); break;
      case Deed::open_file: app().scenes().open_file(kData + "/scenes/second.json"); break;
      case Deed::open_json:
        app().scenes().open_json(
            parse_json(R"({"nodes": [{"name": "Second", "components": [{"type": "Probe", "fields": {"label": "second"}}]}]})",
                       "inline.json"),
            "inline.json", "inline");
        break;
      case Deed::fail: throw Failure("acted up");
    }
    app().log().info(label + " went on");
    // The label grows with each act: the first logs "actor went on", the next "actor and on went
    // on". A search for "actor went on" therefore finds the first act only.
    label += " and on";
  }
};

// The type name also stands in the stage's JSON and in the expected failure texts, so they have to
// change together.
const Registration<Actor> actor_type("FrameLoopActor", [](auto& t) { t.handler("Act", &Actor::Act); });

// The actor (with a collider that a camera sees under most of the screen), a probe after it in
// tree order, and a button bound to the actor.
const char* kStage = R"({
  "nodes": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
    {"name": "Stage", "components": [{"type": "FrameLoopActor"}, {"type": "BoxCollider", "fields": {"size": [20, 20, 1]}}]},
    {"name": "Witness", "components": [{"type": "Probe", "fields": {"label": "witness"}}]},
    {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
      {"name": "Button", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
        {"type": "Image"},
        {"type": "Button", "events": {
          "onClick": [{"node": "Stage", "component": "FrameLoopActor", "handler": "Act"}]}}]}]}
  ]
})";

struct HookCase {
  const char* name;
  Hook hook;
  // How a failure of the hook is logged.
  const char* failure;
  // The hook runs in a frame before the after-update hooks: the witness's come after it.
  bool before_after_update;
  // Makes the hook run; the first frame has run.
  void (*drive)(Sim& sim, Sim::Phone& phone);
};

// The test has already run one frame; these two give the sequence its next frame and let repeated
// hooks run again.
void frames(Sim& sim, Sim::Phone&) { sim.step(2); }
// Beside the button, on the stage's collider.
void tap_stage(Sim& sim, Sim::Phone& phone) {
  // One tap both presses and releases, so it serves the pointer-down and the pointer-up case.
  sim.tap(phone, {100, 100});
  sim.step();
}

// A box that comes into the world off the stage, then is moved into the stage's collider.
void bump_stage(Sim& sim, Sim::Phone& phone) {
  Node& bumper = phone.add_node("Bumper");
  bumper.transform().set_position({0, 0, 5});
  bumper.add_component<BoxCollider>();
  // This step makes the two boxes known as apart; a box that comes into the world touching raises
  // no collision.
  sim.step();
  // The stage's box is 1 deep and ends at z = 0.5. A box of size 1 centred at 0.9 begins at 0.4,
  // so the two overlap by 0.1.
  bumper.transform().set_position({0, 0, 0.9f});
  sim.step();
}
// Particles sent at the stage's collider from in front of it.
void spray_stage(Sim& sim, Sim::Phone& phone) {
  Node& hose = phone.add_node("Hose");
  hose.transform().set_position({0, 0, 5});
  auto& spray = hose.add_component<ParticleEmitter>();
  spray.speed = 20.0f;
  spray.spread = 0.0f;
  spray.collisions = true;
  // The particles need time to cross from z = 5 to the collider's front face at z = 0.5, a gap of
  // 4.5.
  sim.step(30);
}

// One row for each value of Hook. The failure text names the type, the hook and the node; a code
// listener is logged under the button that called it, not under the actor.
const HookCase kHooks[] = {
    {"Created", Hook::created, "FrameLoopActor.created failed on 'Stage'", true, frames},
    {"Enable", Hook::enable, "FrameLoopActor.enable failed on 'Stage'", true, frames},
    {"FirstFrame", Hook::first_frame, "FrameLoopActor.first frame failed on 'Stage'", true, frames},
    {"Update", Hook::update, "FrameLoopActor.update failed on 'Stage'", true, frames},
    {"AfterUpdate", Hook::after_update, "FrameLoopActor.after update failed on 'Stage'", true, frames},
    {"Disable", Hook::disable, "FrameLoopActor.disable failed on 'Stage'", true,
     [](Sim& sim, Sim::Phone& phone) {
       phone.node("Stage").set_active(false);
       sim.step(2);
     }},
    {"Destroy", Hook::destroy, "FrameLoopActor.destroy failed on 'Stage'", false,
     [](Sim& sim, Sim::Phone& phone) {
       phone.app().destroy(phone.node("Stage"));
       sim.step(2);
     }},
    {"Pause", Hook::pause, "FrameLoopActor.app pause failed on 'Stage'", false,
     [](Sim& sim, Sim::Phone& phone) {
       // The pause is dispatched outside a frame, so no after-update hook has to come between the
       // act and its effect.
       phone.app().set_paused(true);
       sim.step();
     }},
    {"Resume", Hook::resume, "FrameLoopActor.app pause failed on 'Stage'", false,
     [](Sim& sim, Sim::Phone& phone) {
       // The actor ignores the pause, since its hook is resume, and acts on the second call.
       phone.app().set_paused(true);
       phone.app().set_paused(false);
       sim.step();
     }},
    {"Quit", Hook::quit, "FrameLoopActor.app quit failed on 'Stage'", false,
     [](Sim& sim, Sim::Phone& phone) {
       // The test's own request raises the quit hook, so the deed is asked for while the app is
       // already quitting.
       phone.app().quit();
       sim.step();
     }},
    {"UiHandler", Hook::ui_handler, "FrameLoopActor.Act failed on 'Stage'", true,
     [](Sim& sim, Sim::Phone& phone) {
       sim.tap_widget(phone, "Canvas/Button");
       sim.step();
     }},
    {"CodeListener", Hook::listener, "Button.listener failed on 'Canvas/Button'", true,
     [](Sim& sim, Sim::Phone& phone) {
       sim.tap_widget(phone, "Canvas/Button");
       sim.step();
     }},
    {"SequenceStep", Hook::sequence, "FrameLoopActor.sequence act failed on 'Stage'", true, frames},
    {"PointerDownOnNode", Hook::pointer_down_on_node, "FrameLoopActor.pointer down on node failed on 'Stage'", true,
     tap_stage},
    {"PointerUpOnNode", Hook::pointer_up_on_node, "FrameLoopActor.pointer up on node failed on 'Stage'", true,
     tap_stage},
    {"CollisionBegin", Hook::collision_begin, "FrameLoopActor.collision begin failed on 'Stage'", true, bump_stage},
    {"ParticleHit", Hook::particle_hit, "FrameLoopActor.particle hit failed on 'Stage'", true, spray_stage},
};

struct DeedCase {
  const char* name;
  Deed deed;
  // The scene opened; empty when the act opens none.
  const char* scene;
};

// The scene is the name the app reports after opening: "second" both by name and by path, "inline"
// for the JSON passed in directly.
const DeedCase kDeeds[] = {
    {"Quit", Deed::quit, ""},
    {"Open", Deed::open, "second"},
    {"OpenFile", Deed::open_file, "second"},
    {"OpenJson", Deed::open_json, "inline"},
    {"Fail", Deed::fail, ""},
};

struct HookAndDeed {
  HookCase hook;
  DeedCase deed;
};

// GoogleTest finds this by its name and prints a case as "Update Quit" instead of as raw bytes.
void PrintTo(const HookAndDeed& c, std::ostream* out) { *out << c.hook.name << " " << c.deed.name; }

// Pairs each hook with each deed: 17 hooks times 5 deeds make 85 tests.
std::vector<HookAndDeed> every_hook_and_deed() {
  std::vector<HookAndDeed> out;
  for (const auto& h : kHooks)
    for (const auto& d : kDeeds) out.push_back({h, d});
  return out;
}

class HookDeeds : public ::testing::TestWithParam<HookAndDeed> {};

// Where `text` first shows in the lines; lines.size() when it does not.
std::size_t first_line(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  // Starting at lines.size() returns lines.size(), so a search that begins where an earlier one
  // failed fails as well.
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

}  // namespace

TEST_P(HookDeeds, TheHookAndTheFrameGoOnAndTheDeedTakesEffectAfterwards) {
  const HookCase& hook = GetParam().hook;
  const DeedCase& deed = GetParam().deed;
  Sim sim;
  auto& phone = sim.add_phone("phone", {.resources = RESCUE_AR_TEST_DATA});
  phone.open_scene_json(kStage, "stage");
  // The reference is good only until the first step: the deed may replace the scene and free the
  // actor. It is not used after the two assignments.
  auto& actor = phone.component<Actor>("Stage");
  actor.hook = hook.hook;
  actor.deed = deed.deed;
  sim.step();
  hook.drive(sim, phone);

  const auto lines = phone.lines();
  const std::size_t acted = first_line(lines, "actor went on");
  if (deed.deed == Deed::fail) {
    EXPECT_TRUE(phone.logged(LogLevel::error, std::string(hook.failure) + ": acted up")) << ::testing::PrintToString(lines);
    EXPECT_EQ(acted, lines.size()) << "the failing hook ended where it failed";
    // An app that has quit runs no more frames, so only the other hooks are checked for a further
    // update.
    if (hook.hook != Hook::quit) {
      // Clearing first means that the witness's update can only come from the step that follows.
      phone.log().clear();
      sim.step();
      EXPECT_TRUE(phone.logged("witness update")) << "the frame loop goes on";
    }
    return;
  }

  EXPECT_LT(acted, lines.size()) << "the hook went on after its act: " << ::testing::PrintToString(lines);
  EXPECT_FALSE(phone.logged(LogLevel::error, "")) << ::testing::PrintToString(lines);
  // What the act did happened after the frame's remaining hooks.
  const std::size_t effect = deed.deed == Deed::quit ? first_line(lines, "The app quits", acted)
                                                  : first_line(lines, "Loaded scene '" + std::string(deed.scene) + "'", acted);
  if (hook.before_after_update) {
    // The order wanted is act, witness's after-update, effect. If the witness never logs, its
    // index is lines.size(), which is not below any effect, and the check fails.
    EXPECT_LT(first_line(lines, "witness after update", acted), effect) << ::testing::PrintToString(lines);
  }

  // Here the app quits whatever the deed was, and a scene asked for now is refused with a warning,
  // so the checks on an opened scene do not apply.
  if (hook.hook == Hook::quit) {
    EXPECT_TRUE(phone.app().has_quit());
    if (deed.deed != Deed::quit) {
      EXPECT_TRUE(phone.logged(LogLevel::warning, "is not opened: the app is quitting"))
          << ::testing::PrintToString(lines);
    }
    return;
  }
  if (deed.deed == Deed::quit) {
    EXPECT_LT(effect, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(phone.app().has_quit());
    return;
  }
  EXPECT_LT(effect, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_EQ(phone.scene_name(), deed.scene);
  // As above, the log is emptied so that "second update", from the new scene's probe, proves a
  // fresh frame.
  phone.log().clear();
  sim.step();
  EXPECT_TRUE(phone.logged("second update")) << "the frame loop goes on in the new scene";
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookDeeds, ::testing::ValuesIn(every_hook_and_deed()), [](const auto& info) {
  // Test names may not contain spaces, so the parts are joined with an underscore, as in
  // "Update_Quit".
  return std::string(info.param.hook.name) + "_" + info.param.deed.name;
});

namespace {

class FailingRenderer final : public RenderBackend {
 public:
  void render(App&) override { throw Failure("the context is lost"); }
  void read_pixels(App&, const RenderTexture&, Texture&, PixelOrder) override {}
  void read_screen(App&, Texture&) override {}
};

class EndOfFrameMarker : public Behaviour {
 public:
  void on_first_frame() override { start_sequence("mark", marking()); }

 private:
  Sequence marking() {
    // The loop does not block the frame: each round suspends at co_await until the end of the next
    // frame, then logs that frame's number.
    for (;;) {
      co_await end_of_frame();
      app().log().info("end of frame " + std::to_string(app().clock().frame()));
    }
  }
};

}  // namespace

TEST(FrameLoop, AFailingRendererIsLoggedAndTheFrameGoesOn) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.app().set_renderer(std::make_unique<FailingRenderer>());
  phone.add_node("Marker").add_component<EndOfFrameMarker>();
  Node& doomed = phone.add_node("Doomed");
  sim.step();
  // The handle is taken while the node lives; it turns false once the node is freed, which the
  // reference could not show.
  Handle<Node> doomed_handle(doomed);
  phone.app().destroy(doomed);
  phone.prefs().set_int("written", 1);
  // With the step above this makes three frames, hence three render failures. The destroy and the
  // preference write were both pending when the second frame began.
  sim.step(2);

  EXPECT_EQ(phone.log().count("render failed: the context is lost"), 3);
  EXPECT_TRUE(phone.logged("end of frame 2")) << "step 10 ran";
  EXPECT_FALSE(doomed_handle) << "step 11 ran";
  // The preference set before the last two steps has been written out although rendering failed in
  // each of them.
  EXPECT_FALSE(phone.prefs().has_pending_changes());
  EXPECT_TRUE(phone.logged("end of frame 3")) << "the next frame ran";
}

// A step that adds steps moves the list of steps while it runs: the running step (its work, its
// captures, its name in the failure's log line) must not go with it. The steps it added run from
// their phase's next turn, each once a frame.
TEST(FrameLoop, AStepThatAddsStepsRunsOnAndTheAddedStepsRunFromTheNextFrame) {
  Sim sim;
  auto& phone = sim.add_phone();
  App& app = phone.app();
  int added_runs = 0;
  int adder_runs = 0;
  const std::string after_adding = "the adder is still here after adding";
  app.add_frame_step(FrameStep::simulation, "adder", [&app, &added_runs, &adder_runs, after_adding] {
    if (adder_runs++ > 0) return;
    for (int i = 0; i < 64; ++i) app.add_frame_step(FrameStep::simulation, "added", [&added_runs] { ++added_runs; });
    throw std::runtime_error(after_adding);
  });
  sim.step();
  EXPECT_TRUE(phone.logged("adder failed: the adder is still here after adding"));
  EXPECT_EQ(added_runs, 0) << "a step added while its phase runs waits for the next turn";
  sim.step();
  EXPECT_EQ(added_runs, 64);
  EXPECT_EQ(adder_runs, 2);
}
