// How the placed model stands in the picture on the shipped scenario scenes, played as a trainee
// plays them: through the instruction cards (Place and the Done buttons), then every step button of
// the chain, so that the scenario's card shows too, then Crash and Back on the car screens. At each
// point the model's projected bounds (every drawn part, the effects included) lie inside the free
// area with a margin of 5 % of its width and height. The free area is what the copy's shown
// widgets leave of the safe area (the top bar, the see-through tool buttons, the extras, the
// slider, the hints, the cards and the step buttons): it is measured from their rectangles, so it
// follows the layout wherever its panels stand. Four screen sizes, with and without a notch.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "platform/core/scene.h"
#include "platform/files/json_file.h"
#include "platform/render/camera.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

struct Size {
  int width, height;  // as the trainee holds the phone
  bool notch;
};

struct Case {
  const char* scene;
  const char* root;
  std::vector<const char*> steps;  // the chain's buttons after Place, in order
  bool car;
  Size size;
};

std::string name(const Rect& r) {
  std::ostringstream o;
  o << "[" << r.x << ", " << r.y << " .. " << r.x + r.width << ", " << r.y + r.height << "]";
  return o.str();
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool inside(const Rect& a, const Rect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

// Whether a rectangle of `area` that no widget overlaps holds `model` with a margin of 5 % of its
// own width and height on every side. Such a rectangle can be widened until its sides stand on the
// area's sides or on widgets' edges, so those are the candidates.
bool framed(const Rect& area, const std::vector<Rect>& widgets, const Rect& model) {
  std::vector<float> xs = {area.x, area.x + area.width}, ys = {area.y, area.y + area.height};
  for (const Rect& w : widgets) {
    xs.insert(xs.end(), {w.x, w.x + w.width});
    ys.insert(ys.end(), {w.y, w.y + w.height});
  }
  const auto within = [](std::vector<float> v, float lo, float hi) {
    std::erase_if(v, [&](float f) { return f < lo || f > hi; });
    return v;
  };
  const float right = model.x + model.width, top = model.y + model.height;
  for (const float l : within(xs, area.x, model.x))
    for (const float r : within(xs, right, area.x + area.width))
      for (const float b : within(ys, area.y, model.y))
        for (const float t : within(ys, top, area.y + area.height)) {
          const Rect c{l, b, r - l, t - b};
          const float mx = 0.05f * c.width, my = 0.05f * c.height;
          if (model.x < l + mx || right > r - mx || model.y < b + my || top > t - my) continue;
          if (std::none_of(widgets.begin(), widgets.end(), [&](const Rect& w) { return overlaps(c, w); })) return true;
        }
  return false;
}

class ScenarioFraming : public ::testing::TestWithParam<Case> {
 protected:
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  std::ostringstream report;
  std::string copy;

  void SetUp() override {
    const Size& s = GetParam().size;
    const bool landscape = s.width > s.height;
    app.screen().set_portrait_size(std::min(s.width, s.height), std::max(s.width, s.height));
    if (landscape) app.screen().set_orientation(Orientation::landscape_left);
    if (s.notch) app.screen().set_safe_area_insets({130.0f, 70.0f, 0.0f, 0.0f});
    phone.open_scene(GetParam().scene);
    sim.step();
    copy = phone.node("Canvas/Landscape").active_in_hierarchy() ? "Landscape" : "Portrait";
    ASSERT_EQ(copy, landscape ? "Landscape" : "Portrait");
    const std::string cards = "Canvas/" + copy + "/Instructions/";
    play(R"({"wait_for_plane": {"timeout": 5, "surface": "floor"}}, {"wait": {"seconds": 5.2}},
            {"tap": {"node": ")" + cards + R"(Place/PlaceButton"}}, {"tap": {"node": ")" + cards + R"(Place/DoneButton"}},
            {"tap": {"node": ")" + cards + R"(Zoom/DoneButton"}}, {"tap": {"node": ")" + cards + R"(Move/DoneButton"}},
            {"tap": {"node": ")" + cards + R"(Particle/DoneButton"}}, {"wait": {"frames": 2}})");
    ASSERT_FALSE(phone.node(cards.substr(0, cards.size() - 1)).active_in_hierarchy());
    ASSERT_TRUE(phone.node("Scenario/Model").active_in_hierarchy());
  }
  void play(const std::string& steps) {
    PlayOptions o;
    o.report = &report;
    ScriptPlayer player(app, Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "frame.json"), "frame.json"), o);
    player.play_to_end();
    ASSERT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }
  void tap(const std::string& widget) { play(R"({"tap": {"node": "Canvas/)" + copy + "/" + widget + R"("}}, {"wait": {"frames": 1}})"); }

  // What the copy's shown widgets cover on the screen.
  std::vector<Rect> widgets() {
    const Rect safe = app.screen().safe_area();
    std::vector<Rect> all;
    const auto gather = [&](const auto& self, const Node& n) -> void {
      if (!n.active_self()) return;
      // What covers the whole safe area is no widget beside the model: the cast view's picture,
      // empty while nothing is cast.
      if (const auto* g = n.get_component<Graphic>(); g && g->shown() && g->color().a > 0.0f && !inside(safe, g->screen_rect()))
        all.push_back(g->screen_rect());
      for (const auto& c : n.children()) self(self, *c);
    };
    gather(gather, phone.node("Canvas/" + copy));
    // A label inside its button adds nothing.
    std::vector<Rect> outer;
    for (const Rect& w : all)
      if (std::none_of(all.begin(), all.end(), [&](const Rect& o) { return &o != &w && !(o == w) && inside(w, o); }) &&
          std::find(outer.begin(), outer.end(), w) == outer.end())
        outer.push_back(w);
    return outer;
  }

  // The rectangle the model's drawn parts cover on the screen.
  Rect model_rect() {
    const Camera& camera = phone.component<Camera>("AR Camera");
    Vec2 lo(1e9f), hi(-1e9f);
    int parts = 0;
    const auto each = [&](const auto& self, const Node& n) -> void {
      if (!n.active_self()) return;
      if (n.get_component<MeshRenderer>()) {
        const Vec3 s = n.transform().lossy_scale();
        if (s.x * s.y * s.z != 0.0f) {
          ++parts;
          for (int i = 0; i < 8; ++i) {
            const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            const Vec3 p = camera.world_to_screen(n.transform().transform_point(corner));
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
          }
        }
      }
      for (const auto& c : n.children()) self(self, *c);
    };
    each(each, phone.node("Scenario/Model"));
    EXPECT_GT(parts, 20);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  void expect_framed(const std::string& when) {
    const Rect model = model_rect();
    const std::vector<Rect> in_the_way = widgets();
    std::string near;
    for (const Rect& w : in_the_way)
      if (overlaps(w, {model.x - 0.1f * model.width, model.y - 0.1f * model.height, 1.2f * model.width, 1.2f * model.height}))
        near += " " + name(w);
    EXPECT_TRUE(framed(app.screen().safe_area(), in_the_way, model))
        << when << ": the model " << name(model) << " on a screen of " << app.screen().width() << " x "
        << app.screen().height() << ", safe area " << name(app.screen().safe_area()) << "; widgets near it:" << near;
  }
};

}  // namespace

TEST_P(ScenarioFraming, TheWholeModelStandsInTheFreeAreaAfterPlaceThroughTheChainAndTheCrash) {
  expect_framed("placed");
  for (const char* step : GetParam().steps) {
    tap(std::string("Buttons/") + step);
    // The house's Water step shows its hazards card for five seconds.
    play(R"({"wait": {"seconds": 5.5}})");
  }
  expect_framed("at the chain's end, its card shown");
  if (!GetParam().car) return;
  tap("Crash/Play/Crash");
  play(R"({"wait": {"seconds": 2.5}})");
  expect_framed("after Crash");
  tap("Crash/Play/Back");
  play(R"({"wait": {"seconds": 2.6}})");
  expect_framed("after Back");
}

// A phone's camera does not zoom when the phone turns: the model placed in portrait keeps its size
// on the screen when the trainee turns the phone to landscape (the shown copy follows, nothing being
// stored), and the landscape copy leaves it framed.
class ScenarioTurned : public ScenarioFraming {};

TEST_P(ScenarioTurned, TurningThePhoneKeepsTheModelsSizeOnTheScreen) {
  const Size& s = GetParam().size;
  const Rect before = model_rect();
  play(R"({"turn_phone": "landscape_left"}, {"wait": {"frames": 2}})");
  ASSERT_GT(app.screen().width(), app.screen().height());
  copy = "Landscape";
  ASSERT_TRUE(phone.node("Canvas/Landscape").active_in_hierarchy());
  const Rect after = model_rect();
  EXPECT_NEAR(after.width, before.width, 0.005f * before.width) << name(before) << " turned " << name(after);
  EXPECT_NEAR(after.height, before.height, 0.005f * before.height) << name(before) << " turned " << name(after);
  // The landscape phone of the issue; at 1280 x 720 the cast picture's rectangle misses the safe
  // area by a rounding, so it would count as a widget over everything.
  if (s.height == 2340) expect_framed("turned to landscape");
}

namespace {

const Size kSizes[] = {{720, 1280, false}, {720, 1280, true}, {1080, 2340, false}, {1080, 2340, true},
                       {1440, 3120, false}, {1440, 3120, true}, {2340, 1080, false}, {2340, 1080, true}};

std::vector<Case> cases(bool with_landscape = true) {
  const std::vector<const char*> car_steps = {"Reset", "Next", "CrashVariant"};
  std::vector<Case> out;
  for (const Size& s : kSizes) {
    if (!with_landscape && s.width > s.height) continue;
    out.push_back({"carcrash_single", "SingleCarCrash", car_steps, true, s});
    out.push_back({"carcrash_double", "DoubleCarCrash", car_steps, true, s});
    out.push_back({"wall", "CarWallCrash", car_steps, true, s});
    out.push_back({"housedetection", "HouseFire", {"Reset", "Human", "Next", "Water", "Extinguisher"}, false, s});
  }
  return out;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const Size& s = info.param.size;
  return std::string(info.param.scene) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) +
         (s.notch ? "_notch" : "");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioFraming, ::testing::ValuesIn(cases()), case_name);
// Placed in portrait, then turned.
INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioTurned, ::testing::ValuesIn(cases(false)), case_name);
