#pragma once
// tests/data/scenes/cast.json: a scenario scene's cast screens in the portrait layout (the
// landscape root is there, inactive), with the controller, the drawer on "RenderCamera" and the
// audience screen. The scenario screen of the wall is up; its 3D content holds a green box in the
// upper left of the render camera's view.

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/input_field.h"
#include "remote/GameController.h"
#include "remote_fixture.h"

namespace remote_test {

inline std::string cast_scene_text() {
  std::ifstream in(std::string(RESCUE_AR_TEST_DATA) + "/scenes/cast.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scene with the controller's App ID set (the install's when empty).
inline std::string cast_scene(const std::string& app_id = "") {
  std::string text = cast_scene_text();
  if (!app_id.empty()) {
    const std::string agora = "\"agora\": \"CastScreens\"";
    text.replace(text.find(agora), agora.size(), agora + ", \"AppID\": \"" + app_id + "\"");
  }
  return text;
}

inline const std::string kPortrait = "Canvas/Portrait/";

struct CastPhone {
  Sim::Phone& p;
  Sim& sim;

  GameController& controller() { return p.component<GameController>("GameManager"); }
  IVideoChatClient* client() { return GameController::shared(p.app()).app.get(); }
  Node& ui(const std::string& path) { return p.node(kPortrait + path); }
  bool shown(const std::string& path) { return ui(path).active_self(); }
  void set_channel(const std::string& name) { ui("CastMenu/ChannelName").get_component<InputField>()->set_text(name); }
  // Opens the cast menu from the wall's screen, as its cast button does.
  void open_cast_menu() {
    sim.tap_widget(p, kPortrait + "cast/CastButton");
    ASSERT_TRUE(shown("CastMenu"));
  }
  void press(const std::string& path) { sim.tap_widget(p, kPortrait + path); }
};

}  // namespace remote_test
