// Turning the phone on the shipped scenes. With nothing stored the screen follows the phone and
// every screen with two layout copies shows the copy that fits it, mid-scene too, storing nothing
// and changing no layout widget. Once the app has set an orientation (a stored layout, the menu's
// layout switch, the load of newscene) a turn leaves the screen as the app set it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/files/json_file.h"
#include "platform/runner/script.h"
#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "remote/GameController.h"

using namespace platform;

namespace {

// Every scene with the two copies and their `orient_toggle`: all but the intro and newscene.
const char* const kScenes[] = {"MainMenuScene",
                               "wall",
                               "carcrash_single",
                               "carcrash_double",
                               "housedetection",
                               "flooringdetection200x1200",
                               "flooringdetection600x600",
                               "flooringdetection800x800",
                               "1",
                               "MainScene",
                               "AudPlayScene",
                               "CastARScene"};

struct Turning : ::testing::Test {
  Sim sim{0.1};
  Sim::Phone& phone = sim.add_phone();
  Screen& screen = phone.app().screen();

  void open(const char* scene) {
    phone.open_scene(scene);
    sim.step(2);
  }
  // Plays script steps on the phone; every one must pass.
  void play(const std::string& steps) {
    std::ostringstream report;
    PlayOptions options;
    options.report = &report;
    ScriptPlayer player(phone.app(), Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "turn.json"), "turn.json"),
                        options);
    player.play_to_end();
    EXPECT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }
  void turn(const char* held) { play(std::string(R"({"turn_phone": ")") + held + R"("}, {"wait": {"frames": 1}})"); }
  bool active(const std::string& path) { return phone.node(path).active_self(); }
  // A scenario's model placed and the cards after Place put away, as a trainee does.
  void place() {
    play(R"({"wait_for_plane": {"timeout": 5, "surface": "floor"}}, {"wait": {"seconds": 5.2}},
            {"tap": {"node": "Canvas/Portrait/Instructions/Place/PlaceButton"}},
            {"tap": {"node": "Canvas/Portrait/Instructions/Place/DoneButton"}})");
    ASSERT_TRUE(active("Scenario/Model"));
  }
  // The copy shown, checked to be the only one.
  std::string shown() {
    const bool portrait = active("Canvas/Portrait"), landscape = active("Canvas/Landscape");
    if (portrait == landscape) return portrait ? "both" : "none";
    return portrait ? "Portrait" : "Landscape";
  }
  int errors() {
    int n = 0;
    for (const auto& line : phone.log().lines()) n += line.level == LogLevel::error;
    return n;
  }
};

}  // namespace

TEST_F(Turning, WithNothingStoredEveryScreenShowsTheCopyThatFitsTheTurnedPhone) {
  for (const char* scene : kScenes) {
    SCOPED_TRACE(scene);
    open(scene);
    EXPECT_EQ(shown(), "Portrait");
    turn("landscape_left");
    EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
    EXPECT_EQ(shown(), "Landscape");
    turn("portrait");
    EXPECT_EQ(screen.orientation(), Orientation::portrait);
    EXPECT_EQ(shown(), "Portrait");
    EXPECT_FALSE(phone.prefs().has_key("Landscap")) << "a turn of the phone stores no layout";
    EXPECT_FALSE(screen.orientation_locked());
    EXPECT_EQ(errors(), 0);
  }
}

// With a notch each copy shown after a turn fits the safe area of the screen as it is turned, also
// when it comes back after the safe area moved while it was hidden.
TEST_F(Turning, WithANotchEachCopyShownFitsTheSafeAreaOfItsTurn) {
  screen.set_safe_area_insets(kNotchInsets);
  for (const char* scene : {"MainMenuScene", "carcrash_single"}) {
    SCOPED_TRACE(scene);
    open(scene);
    for (const char* held : {"landscape_left", "portrait", "landscape_left", "portrait"}) {
      SCOPED_TRACE(held);
      turn(held);
      const bool wide = std::string(held) == "landscape_left";
      const auto& copy = phone.component<RectTransform>(wide ? "Canvas/Landscape" : "Canvas/Portrait");
      const Vec2 min = wide ? Vec2{130.0f / 2340, 0.0f} : Vec2{0.0f, 70.0f / 2340};
      const Vec2 max = wide ? Vec2{2270.0f / 2340, 1.0f} : Vec2{1.0f, 2210.0f / 2340};
      EXPECT_NEAR(copy.anchor_min.x, min.x, 1e-6f);
      EXPECT_NEAR(copy.anchor_min.y, min.y, 1e-6f);
      EXPECT_NEAR(copy.anchor_max.x, max.x, 1e-6f);
      EXPECT_NEAR(copy.anchor_max.y, max.y, 1e-6f);
    }
  }
}

// The menu's layout widgets keep what they show: each copy's shows its own layout.
TEST_F(Turning, TheMenuTurnedChangesNoLayoutWidget) {
  open("MainMenuScene");
  const std::string rows = "/Settings/Rows/";
  play(R"({"tap": {"node": "Canvas/Portrait/TabBar/Setting/Icon"}}, {"wait": {"frames": 1}})");
  turn("landscape_left");
  for (const char* copy : {"Portrait", "Landscape"}) {
    SCOPED_TRACE(copy);
    const std::string at = std::string("Canvas/") + copy + rows;
    const bool portrait = std::string(copy) == "Portrait";
    EXPECT_EQ(phone.component<Toggle>(at + "LayoutRow/Switch").is_on(), portrait);
    EXPECT_EQ(phone.component<Dropdown>(at + "OrientationRow/Dropdown").value(), portrait ? 1 : 0);
    EXPECT_TRUE(active(std::string("Canvas/") + copy + "/Settings")) << "both copies show the tab chosen";
  }
  EXPECT_EQ(shown(), "Landscape");
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));
}

// Mid-scenario the other copy takes over at the card and the step the trainee is at, and its
// buttons go on from there.
TEST_F(Turning, AScenarioTurnedMidSceneGoesOnInTheOtherCopy) {
  open("carcrash_single");
  const std::string cards = "Canvas/Landscape/Instructions/";
  place();
  turn("landscape_left");
  EXPECT_EQ(shown(), "Landscape");
  EXPECT_TRUE(active(cards + "Zoom"));
  EXPECT_FALSE(active(cards + "Place"));
  EXPECT_TRUE(active("Canvas/Landscape/Hints/ResetHint"));
  EXPECT_FALSE(active("Canvas/Landscape/Hints/PlaceHint"));
  play(R"({"tap": {"node": "Canvas/Landscape/Instructions/Zoom/DoneButton"}},
          {"tap": {"node": "Canvas/Landscape/Instructions/Move/DoneButton"}},
          {"tap": {"node": "Canvas/Landscape/Instructions/Particle/DoneButton"}},
          {"tap": {"node": "Canvas/Landscape/Buttons/Reset"}}, {"wait": {"frames": 1}},
          {"tap": {"node": "Canvas/Landscape/Tools/Effects"}}, {"wait": {"frames": 1}})");
  turn("portrait");
  EXPECT_EQ(shown(), "Portrait");
  EXPECT_FALSE(active("Canvas/Portrait/Instructions"));
  EXPECT_TRUE(active("Canvas/Portrait/EffectsPanel"));
  EXPECT_FALSE(active("Canvas/Portrait/Tools"));
  play(R"({"tap": {"node": "Canvas/Portrait/EffectsPanel/Card/Close"}}, {"wait": {"frames": 1}})");
  EXPECT_TRUE(active("Canvas/Portrait/Tools"));
  EXPECT_TRUE(active("Canvas/Landscape/Tools"));
  EXPECT_TRUE(active("Canvas/Portrait/Hints/NextHint"));
  EXPECT_TRUE(active("Scenario/Model"));
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));
  EXPECT_EQ(errors(), 0);
}

TEST_F(Turning, AStoredLayoutHoldsTheScreenAgainstTheTurn) {
  for (const auto& [mode, copy] : {std::pair{1, "Portrait"}, std::pair{0, "Landscape"}}) {
    SCOPED_TRACE(mode);
    phone.prefs().set_int("Landscap", mode);
    open("carcrash_single");
    const Orientation set = mode == 1 ? Orientation::portrait : Orientation::landscape_left;
    for (const char* held : {"landscape_left", "portrait", "landscape_left"}) {
      turn(held);
      EXPECT_EQ(screen.orientation(), set) << held;
      EXPECT_EQ(shown(), copy) << held;
    }
    EXPECT_EQ(phone.prefs().get_int("Landscap", -1), mode);
  }
}

TEST_F(Turning, TheLayoutSwitchLocksTheScreenForTheRestOfTheRun) {
  open("MainMenuScene");
  play(R"({"tap": {"node": "Canvas/Portrait/TabBar/Setting/Icon"}}, {"wait": {"frames": 1}},
          {"tap": {"node": "Canvas/Portrait/Settings/Rows/LayoutRow/Switch"}}, {"wait": {"frames": 1}})");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(phone.prefs().get_int("Landscap", -1), 0);
  turn("landscape_left");
  turn("portrait");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(screen.held(), Orientation::portrait);
  EXPECT_EQ(shown(), "Landscape");
  // The store wiped, the lock still holds: the app set the orientation in this run.
  phone.prefs().delete_all();
  open("carcrash_single");
  EXPECT_EQ(shown(), "Landscape") << "nothing stored: the copy of the screen as it is turned";
  turn("portrait");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(shown(), "Landscape");
}

// newscene's load sets landscape whatever is stored: the menu opened after it stays in landscape.
TEST_F(Turning, AfterNewsceneTheScreenStaysInLandscape) {
  open("MainMenuScene");
  play(R"({"call": {"node": "Managers/SceneManagement", "component": "scenemanagement", "handler": "newscene"}},
          {"wait": {"frames": 2}}, {"expect": {"scene": "newscene"}})");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  turn("portrait");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  play(R"({"call": {"node": "Managers/SceneManagement", "component": "scenemanagement", "handler": "scenemain"}},
          {"wait": {"frames": 2}}, {"expect": {"scene": "MainMenuScene"}})");
  EXPECT_EQ(shown(), "Landscape");
  turn("portrait");
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(shown(), "Landscape");
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));
}

// The Height slider set in one copy shows the same height in the other after a turn, and the
// other copy's slider goes on from there: the model stands at the height both sliders show.
TEST_F(Turning, TheHeightSetBeforeATurnIsTheOneTheOtherCopysSliderShows) {
  open("carcrash_single");
  place();
  play(R"({"tap": {"node": "Canvas/Portrait/Instructions/Zoom/DoneButton"}},
          {"tap": {"node": "Canvas/Portrait/Instructions/Move/DoneButton"}},
          {"tap": {"node": "Canvas/Portrait/Instructions/Particle/DoneButton"}}, {"wait": {"frames": 1}})");
  const auto set_at = [&](const char* copy, float at) {
    const std::string path = std::string("Canvas/") + copy + "/Height/Slider";
    const Rect r = phone.component<Slider>(path).screen_rect();
    const Vec2 centre = phone.widget_centre(path);
    play(R"({"tap": {"pixels": [)" + std::to_string(r.x + at * r.width) + ", " + std::to_string(centre.y) +
         R"(]}}, {"wait": {"frames": 1}})");
  };
  const auto height_shown = [&](float value) {
    for (const char* copy : {"Portrait", "Landscape"})
      EXPECT_NEAR(phone.component<Slider>(std::string("Canvas/") + copy + "/Height/Slider").value(), value, 1e-3f)
          << copy;
    EXPECT_NEAR(phone.node("Scenario").transform().local_position().y, value * 0.5f, 1e-3f) << "half a metre's travel";
  };
  set_at("Portrait", 0.25f);
  height_shown(0.25f);
  turn("landscape_left");
  ASSERT_EQ(shown(), "Landscape");
  height_shown(0.25f);
  set_at("Landscape", 0.75f);
  height_shown(0.75f);
  turn("portrait");
  height_shown(0.75f);
  EXPECT_EQ(errors(), 0);
}

// The cast menu opened and typed into in one copy is the menu shown after a turn, with the channel
// name typed and the field still taking the keys; closed in the other copy, it is closed in both,
// and the join reads the name in the copy shown.
TEST_F(Turning, TheCastMenuTurnsWithThePhoneWithTheChannelNameTyped) {
  for (const char* scene : {"MainScene", "carcrash_single"}) {
    SCOPED_TRACE(scene);
    open(scene);
    const bool scenario = std::string(scene) == "carcrash_single";
    if (scenario) {
      // The instruction cards put away as the trainee's last Done does.
      for (const char* copy : {"Portrait", "Landscape"}) phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
      play(R"({"tap": {"node": "Canvas/Portrait/TopBar/cast/CastButton"}}, {"wait": {"frames": 1}})");
    }
    const auto field = [&](const char* copy) -> InputField& {
      return phone.component<InputField>(std::string("Canvas/") + copy + "/CastMenu/Backdrop/Card/ChannelName");
    };
    const auto menu_up = [&](const char* copy) {
      const std::string at = std::string("Canvas/") + copy + "/";
      EXPECT_TRUE(phone.node(at + "CastMenu").active_in_hierarchy()) << copy;
      EXPECT_FALSE(active(at + "CastView")) << copy;
      EXPECT_FALSE(active(at + "TopBar/cast/CastButton")) << copy;
    };
    play(R"({"tap": {"node": "Canvas/Portrait/CastMenu/Backdrop/Card/ChannelName"}}, {"type": "ward"},
            {"wait": {"frames": 1}})");
    turn("landscape_left");
    ASSERT_EQ(shown(), "Landscape");
    menu_up("Landscape");
    EXPECT_EQ(field("Landscape").text(), "ward");
    const auto version = [&](const char* copy) {
      return phone.component<Text>(std::string("Canvas/") + copy + "/CastMenu/Backdrop/Card/VersionText").text();
    };
    EXPECT_NE(version("Landscape"), "");
    EXPECT_EQ(version("Landscape"), version("Portrait")) << "the engine's version, written at the start";
    EXPECT_TRUE(field("Landscape").focused()) << "typing goes on in the field shown";
    play(R"({"type": " 7"}, {"wait": {"frames": 1}})");
    EXPECT_EQ(field("Landscape").text(), "ward 7");
    turn("portrait");
    menu_up("Portrait");
    EXPECT_EQ(field("Portrait").text(), "ward 7");
    if (scenario) {
      turn("landscape_left");
      play(R"({"tap": {"node": "Canvas/Landscape/CastMenu/Close"}}, {"wait": {"frames": 1}})");
      turn("portrait");
      for (const char* copy : {"Portrait", "Landscape"}) {
        const std::string at = std::string("Canvas/") + copy + "/";
        EXPECT_FALSE(active(at + "CastMenu")) << copy;
        EXPECT_TRUE(active(at + "CastView")) << copy;
        EXPECT_TRUE(active(at + "TopBar/cast/CastButton")) << copy;
        EXPECT_TRUE(active(at + "back/Back")) << copy;
        EXPECT_FALSE(active(at + "CastView/back_agora/CastSession")) << copy;
      }
    } else {
      // The join reads the name in the field of the copy shown.
      play(R"({"tap": {"node": "Canvas/Portrait/CastMenu/Backdrop/Card/JoinBroadcast"}}, {"wait": {"frames": 2}})");
      EXPECT_EQ(phone.component<GameController>("GameManager").channel, "ward 7");
      play(R"({"tap": {"node": "Canvas/Portrait/CastView/back_agora/CastSession/CastControls/ButtonExit"}},
              {"wait": {"frames": 2}})");
      ASSERT_FALSE(GameController::shared(phone.app()).app) << "the cast is left";
    }
    EXPECT_FALSE(phone.prefs().has_key("Landscap"));
    EXPECT_EQ(errors(), 0);
  }
}
