// The scenario played on the shipped scenario screens as a trainee plays it, in either layout copy
// and at the phone sizes the trainer meets. Scripts scan for the floor, place the model and work
// through the tutorial to its last step, whose button opens the scenario's controls. On the car
// screens the variant buttons switch the crash car's scales, Crash drives the car into what it hits
// (the wreck shows, "hit detected" once, and the car's effects start with the hit: the intact car
// neither steams, smokes nor leaks) and Back backs it away to where it stood; on the house screen
// the spray, held down, puts the fire out one second after it first reaches it, and not while game
// time is held, and the closing hint then says the fire is out. The state dumps and the
// screenshots the scripts write are read back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "i18n/GameMultiLang.h"
#include "platform/anim/animator.h"
#include "platform/files/image_file.h"
#include "platform/files/json_file.h"
#include "platform/fx/particle_emitter.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/runner/script.h"
#include "platform/services/resources.h"
#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"
#include "platform/ui/graphic.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

struct Layout {
  const char* copy;  // the layout copy shown: Portrait, or Landscape for a screen wider than high
  int width, height;
  bool landscape() const { return width > height; }
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.copy << " " << l.width << "x" << l.height; }

const Layout kLayouts[] = {{"Portrait", 1080, 2340}, {"Portrait", 720, 1280}, {"Landscape", 2340, 1080}};

struct Pixel {
  int r, g, b;
};

// How many pixels of the 31 x 31 square around `centre` (screen pixels, origin bottom-left) pass
// `test`.
template <class Test>
int around(const Texture& p, Vec3 centre, Test test) {
  int n = 0;
  for (int dy = -15; dy <= 15; ++dy)
    for (int dx = -15; dx <= 15; ++dx) {
      const int x = static_cast<int>(centre.x) + dx, y = static_cast<int>(centre.y) + dy;
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const std::size_t i = (static_cast<std::size_t>(p.height - 1 - y) * p.width + x) * 4;
      if (test(Pixel{p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]})) ++n;
    }
  return n;
}

// The text of `key` in the shipped language file of `code`.
std::string language_text(const std::string& code, const std::string& key) {
  GameMultiLang::Table table;
  GameMultiLang::read_entries(Resources(default_resources()).text("Languages/" + code), table);
  return table.at(key);
}

// The crash car's paint, lit: nothing else of the car models and the hall is that red.
bool red(Pixel p) { return p.r > 70 && p.r > 2 * p.g && p.r > 2 * p.b; }
// The flames and the glow of the burning window, unlit orange and yellow.
bool flame(Pixel p) { return p.r > 200 && p.g > 60 && p.b < 90; }

// One run of a scenario screen: the phone, its pictures and its scripts' files.
struct ScreenRun {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  TempFolder files{"scenario-screens"};
  const Layout& at;

  ScreenRun(const char* scene, const Layout& layout) : at(layout) {
    app.screen().set_portrait_size(std::min(at.width, at.height), std::max(at.width, at.height));
    if (at.landscape()) app.screen().set_orientation(Orientation::landscape_left);
    app.set_renderer(make_offscreen_renderer());
    phone.open_scene(scene);
    // The instruction cards, which cover the screen when it opens, put away as their last Done does.
    for (const char* copy : {"Portrait", "Landscape"}) phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
    // The copy a phone held so shows (the layout switch is the shell's).
    phone.node("Canvas/Portrait").set_active(!at.landscape());
    phone.node("Canvas/Landscape").set_active(at.landscape());
  }

  // Plays script steps; "COPY" in them stands for the copy shown.
  void play(std::string steps) {
    for (std::size_t i; (i = steps.find("COPY")) != std::string::npos;) steps.replace(i, 4, at.copy);
    std::ostringstream report;
    PlayOptions options;
    options.output_dir = files.path();
    options.report = &report;
    ScriptPlayer player(app, Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "screen.json"), "screen.json"),
                        options);
    player.play_to_end();
    EXPECT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }
  // Scans for the floor, places the model and taps the chain's step buttons in order; then the
  // phone steps up to the model and looks down at it, so that it stands clear of the controls.
  void place(std::initializer_list<const char*> steps) {
    std::string taps;
    for (const char* step : steps) {
      taps += R"({"tap": {"node": "Canvas/COPY/Buttons/)" + std::string(step) + R"("}},)";
      // Water's hazards card covers the screen for its five seconds.
      if (std::string(step) == "Water") taps += R"({"wait": {"seconds": 5.1}},)";
    }
    play(R"({"wait_for_plane": {"timeout": 5, "surface": "floor"}}, {"wait": {"frames": 2}},)" + taps +
         R"({"walk": {"forward": 0.9, "right": 0.35}}, {"turn": {"pitch": -18}}, {"wait": {"frames": 2}})");
  }

  Json dump(const char* name) const { return Json::parse(std::ifstream(files / name)); }
  Texture picture(const char* name) const { return read_png(files / name); }
  Vec3 on_screen(const std::string& path) {
    return phone.component<Camera>("AR Camera").world_to_screen(phone.node(path).transform().position());
  }
};

const Json* find(const Json& dump, const std::string& path) {
  for (const auto& n : dump.at("nodes"))
    if (n.at("path") == path) return &n;
  return nullptr;
}
const Json& node(const Json& dump, const std::string& path) {
  const Json* n = find(dump, path);
  if (!n) throw std::runtime_error("no node '" + path + "' in the dump");
  return *n;
}
Vec3 position(const Json& dump, const std::string& path) {
  const Json& p = node(dump, path).at("position");
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

struct CarCase {
  const char* scene;
  const char* root;
  Layout layout;
};

void PrintTo(const CarCase& c, std::ostream* os) { *os << c.scene << " " << c.layout.width << "x" << c.layout.height; }

class CarScreen : public ::testing::TestWithParam<CarCase> {};

}  // namespace

TEST_P(CarScreen, TheVariantsSwitchTheCarAndCrashDrivesItIntoTheObstacleAndBackBacksItAway) {
  const CarCase& c = GetParam();
  ScreenRun s(c.scene, c.layout);
  const std::string car = std::string("Scenario/Model/") + c.root + "/Car";
  const std::string probe = "/DoorSeamMiddleLeft";  // on the red flank the phone sees
  s.place({"Place", "Reset", "Next", "CrashVariant"});
  s.play(R"({"expect": {"active": "Canvas/COPY/Crash"}}, {"expect": {"active": "Canvas/COPY/Hints/DoneHint"}})");

  // Each variant button shows its variant at 0.3 and hides the other three, whichever was shown.
  const struct {
    const char* button;
    const char* shown;
  } variants[] = {{"Side", "SideCrash"}, {"Intact", "Default"}, {"Roof", "TopCrash"}, {"Front", "FrontCrash"},
                  {"Front", "FrontCrash"}, {"Intact", "Default"}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.button);
    s.play(std::string(R"({"tap": {"node": "Canvas/COPY/Crash/Variants/)") + v.button + R"("}})");
    for (const char* variant : {"Default", "FrontCrash", "SideCrash", "TopCrash"})
      EXPECT_EQ(s.phone.node(car + "/" + variant).transform().local_scale(),
                Vec3(std::string(variant) == v.shown ? 0.3f : 0.0f))
          << variant;
  }

  // Crash, from the car standing back from what it hits: a picture a second into the drive and one
  // once it has stopped.
  s.play(R"({"screenshot": "standing.png"}, {"dump": "standing.json"})");
  const Vec3 standing = s.on_screen(car + "/Default" + probe);
  const Vec3 rear = s.on_screen(car + "/Default/HandleRearLeft");
  s.play(R"({"tap": {"node": "Canvas/COPY/Crash/Play/Crash"}}, {"wait": {"seconds": 1.0}},
            {"screenshot": "driving.png"}, {"dump": "driving.json"})");
  const Vec3 driving = s.on_screen(car + "/Default" + probe);
  EXPECT_FALSE(s.phone.logged("hit detected")) << "not there yet";
  s.play(R"({"wait": {"seconds": 1.5}}, {"screenshot": "crashed.png"}, {"dump": "crashed.json"})");
  const Vec3 crashed = s.on_screen(car + "/Crashed/Wreck" + probe);
  EXPECT_EQ(s.phone.log().count("hit detected"), 1);

  // Along its way: 2 m at the scenario's scale.
  const float way = 2.0f * s.phone.node(std::string("Scenario/Model/") + c.root).transform().lossy_scale().x;
  const Json before = s.dump("standing.json"), during = s.dump("driving.json"), after = s.dump("crashed.json");
  const Vec3 start = position(before, car), end = position(after, car);
  const auto on_the_way = [&](Vec3 at) {
    return glm::distance(start, at) > 0.01f && glm::distance(at, end) > 0.01f &&
           glm::distance(start, at) + glm::distance(at, end) < way + 1e-3f;
  };
  EXPECT_NEAR(glm::distance(start, end), way, 1e-3f);
  EXPECT_TRUE(on_the_way(position(during, car))) << "a second into the drive";
  EXPECT_TRUE(node(during, car + "/Default").at("active_self").get<bool>());
  EXPECT_FALSE(node(after, car + "/Default").at("active_self").get<bool>()) << "the intact car gives way";
  EXPECT_TRUE(node(after, car + "/Crashed/Wreck").at("active_in_hierarchy").get<bool>()) << "to the wreck";
  EXPECT_FALSE(node(after, car + "/FrontCrash").at("active_self").get<bool>());

  // The intact car neither steams, smokes nor leaks: the effects start with the hit, and the effects
  // setting (on as shipped) then gives them its scale.
  const char* const effects[] = {"Steam", "Smoke", "OilLeak", "Dust", "Sparks"};
  for (const char* effect : effects) {
    SCOPED_TRACE(effect);
    const std::string at = car + "/Crashed/Effects/" + effect;
    EXPECT_FALSE(node(before, at).at("active_in_hierarchy").get<bool>()) << "standing";
    EXPECT_FALSE(node(during, at).at("active_in_hierarchy").get<bool>()) << "driving";
    EXPECT_TRUE(node(after, at).at("active_in_hierarchy").get<bool>()) << "crashed";
    EXPECT_NEAR(s.phone.node(at).transform().local_scale().x, 0.024225f, 1e-7f) << "at the effects scale";
  }
  for (const char* effect : {"Steam", "Smoke"})
    EXPECT_GT(s.phone.component<ParticleEmitter>(car + "/Crashed/Effects/" + effect + "/Emitter").particles().size(), 3u)
        << effect << " rises from the engine bay after the hit";

  // What the pictures show: the car where it stands, on its way, and the wreck against the obstacle,
  // gone from where its rear door was.
  const Texture pictures[] = {s.picture("standing.png"), s.picture("driving.png"), s.picture("crashed.png")};
  EXPECT_EQ(pictures[0].width, c.layout.width);
  EXPECT_EQ(pictures[0].height, c.layout.height);
  EXPECT_GT(around(pictures[0], standing, red), 400) << "standing at " << standing.x << ", " << standing.y;
  EXPECT_GT(around(pictures[1], driving, red), 400) << "on its way at " << driving.x << ", " << driving.y;
  EXPECT_GT(around(pictures[2], crashed, red), 400) << "the wreck at " << crashed.x << ", " << crashed.y;
  EXPECT_GT(around(pictures[0], rear, red), 300) << "the rear door at " << rear.x << ", " << rear.y;
  EXPECT_LT(around(pictures[2], rear, red), 30) << "where the rear door was";

  // Back: the wreck backs away to where the car stood, and backing off hits nothing.
  s.play(R"({"tap": {"node": "Canvas/COPY/Crash/Play/Back"}}, {"wait": {"seconds": 1.0}}, {"dump": "backing.json"},
            {"wait": {"seconds": 1.6}}, {"dump": "backed.json"}, {"screenshot": "backed.png"})");
  EXPECT_EQ(s.phone.component<Animator>(car).current_state(), "outo");
  EXPECT_TRUE(on_the_way(position(s.dump("backing.json"), car)));
  EXPECT_LT(glm::distance(position(s.dump("backed.json"), car), start), 1e-4f);
  EXPECT_GT(around(s.picture("backed.png"), rear, red), 300) << "the wreck's rear door where the car's was";
  EXPECT_EQ(s.phone.log().count("hit detected"), 1);
  EXPECT_FALSE(s.phone.logged(LogLevel::error, ""));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, CarScreen,
    ::testing::Values(CarCase{"carcrash_single", "SingleCarCrash", kLayouts[0]},
                      CarCase{"carcrash_single", "SingleCarCrash", kLayouts[1]},
                      CarCase{"carcrash_single", "SingleCarCrash", kLayouts[2]},
                      CarCase{"carcrash_double", "DoubleCarCrash", kLayouts[0]},
                      CarCase{"carcrash_double", "DoubleCarCrash", kLayouts[1]},
                      CarCase{"carcrash_double", "DoubleCarCrash", kLayouts[2]},
                      CarCase{"wall", "CarWallCrash", kLayouts[0]}, CarCase{"wall", "CarWallCrash", kLayouts[1]},
                      CarCase{"wall", "CarWallCrash", kLayouts[2]}),
    [](const auto& info) {
      return std::string(info.param.scene) + "_" + std::to_string(info.param.layout.width) + "x" +
             std::to_string(info.param.layout.height);
    });

namespace {

constexpr const char* kHouse = "Scenario/Model/HouseFire";
const std::string kFire = std::string(kHouse) + "/Fire";
const std::string kSpray = std::string(kHouse) + "/Extinguisher/Nozzle/Spray";

// The house screen with the tutorial worked through to the extinguisher, which its last step shows
// with the spray's control.
struct HouseScreen : ScreenRun {
  explicit HouseScreen(const Layout& at) : ScreenRun("housedetection", at) {
    place({"Place", "Reset", "Human", "Next", "Water", "Extinguisher"});
    play(std::string(R"({"expect": {"active": "Canvas/COPY/Spray"}}, {"expect": {"active": ")") + kHouse +
         R"(/Extinguisher"}}, {"expect": {"inactive": ")" + kSpray + R"("}})");
  }
  int hits() const { return phone.log().count("bn"); }
  // Holds the spray's button down and lets frames run until the spray first reaches the fire.
  void spray_until_first_hit() {
    phone.touch_down(0, hold());
    for (int frame = 0; frame < 60 && hits() == 0; ++frame) sim.step();
    ASSERT_GT(hits(), 0) << "the spray reached nothing in a second";
    EXPECT_EQ(hits(), 1) << "the first hit's frame";
  }
  void release() { phone.touch_up(0, hold()); }
  Vec2 hold() { return phone.widget_centre(std::string("Canvas/") + at.copy + "/Spray/Hold"); }
};

class HouseFireScreen : public ::testing::TestWithParam<Layout> {};

}  // namespace

TEST_P(HouseFireScreen, TheSprayHeldOnTheFirePutsItOutOneSecondAfterItsFirstHit) {
  HouseScreen s(GetParam());
  const Vec3 fire = s.on_screen(kFire + "/Glow");
  // The closing hint says to put the fire out while it burns, and that it is out once it is.
  const std::string hint = std::string("Canvas/") + GetParam().copy + "/Hints/DoneHint";
  const auto says_out = [&] {
    EXPECT_TRUE(s.phone.node(hint).active_in_hierarchy());
    const bool burning = s.phone.node(hint + "/Text").active_self(), out = s.phone.node(hint + "/FireOut").active_self();
    EXPECT_NE(burning, out) << "one of its two texts";
    return out;
  };
  const auto stored = s.phone.prefs().values();
  EXPECT_FALSE(says_out());
  EXPECT_EQ(s.phone.component<Text>(hint + "/FireOut").text(), language_text("de", "hint.house.fireout"));
  s.play(R"({"screenshot": "burning.png"})");
  s.spray_until_first_hit();
  EXPECT_GT(s.phone.component<ParticleEmitter>(kSpray).particles().size(), 10u) << "it sprays";
  // A second after the first hit is 60 frames: the fire stands at the 59th and is gone at the 60th.
  s.play(R"({"wait": {"frames": 29}}, {"screenshot": "spraying.png"}, {"wait": {"frames": 30}},
            {"dump": "second_not_over.json"}, {"wait": {"frames": 1}}, {"dump": "second_over.json"},
            {"wait": {"seconds": 0.5}}, {"screenshot": "out.png"})");
  const Json not_over = s.dump("second_not_over.json"), over = s.dump("second_over.json");
  EXPECT_TRUE(node(not_over, kFire).at("active_self").get<bool>());
  EXPECT_TRUE(node(not_over, hint + "/Text").at("active_self").get<bool>()) << "it still burns";
  EXPECT_EQ(find(over, kFire), nullptr) << "the fire is removed";
  EXPECT_TRUE(node(over, hint + "/FireOut").at("active_self").get<bool>()) << "the hint says so in the same frame";
  EXPECT_TRUE(says_out());
  EXPECT_EQ(s.phone.prefs().values(), stored) << "nothing is stored: no step of the tutorial";
  EXPECT_TRUE(node(over, std::string(kHouse) + "/House/Soot").at("active_in_hierarchy").get<bool>())
      << "the soot stays";
  EXPECT_GT(s.hits(), 30) << "the spray goes on reaching the window";

  const Texture burning = s.picture("burning.png"), spraying = s.picture("spraying.png"), out = s.picture("out.png");
  EXPECT_GT(around(burning, fire, flame), 500) << "the window burns at " << fire.x << ", " << fire.y;
  EXPECT_GT(around(spraying, fire, flame), 500) << "half a second into the spray";
  EXPECT_LT(around(out, fire, flame), 20) << "and is out";

  s.release();
  s.play(std::string(R"({"wait": {"frames": 1}}, {"expect": {"inactive": ")") + kSpray + R"("}})");
  EXPECT_FALSE(s.phone.logged(LogLevel::error, ""));
}

INSTANTIATE_TEST_SUITE_P(Shipped, HouseFireScreen, ::testing::ValuesIn(kLayouts), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

TEST(HouseFireScreenTime, WithGameTimeHeldTheFireStaysUntilTimeRunsAgain) {
  HouseScreen s(kLayouts[0]);
  s.spray_until_first_hit();
  s.release();
  s.play(R"({"time_scale": 0}, {"wait": {"seconds": 3}}, {"dump": "held.json"},
            {"time_scale": 1}, {"wait": {"frames": 59}}, {"dump": "running.json"}, {"wait": {"frames": 1}},
            {"dump": "second_over.json"})");
  EXPECT_TRUE(node(s.dump("held.json"), kFire).at("active_self").get<bool>()) << "held for 3 s";
  EXPECT_TRUE(node(s.dump("running.json"), kFire).at("active_self").get<bool>())
      << "the second after the first hit is not over";
  EXPECT_EQ(find(s.dump("second_over.json"), kFire), nullptr);
}
