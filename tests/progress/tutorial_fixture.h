#pragma once
// A scenario scene from the shipped scene files, with its hint nodes read in both layout copies.

#include <gtest/gtest.h>

#include <string>

#include "i18n/GameMultiLang.h"
#include "platform/services/resources.h"
#include "platform/sim/sim.h"
#include "progress/PlayerPrefsManager.h"

struct TutorialScene : ::testing::Test {
  platform::Sim sim;
  platform::Sim::Phone& phone = sim.add_phone();

  // Opens the scene; its creation and first-frame hooks run in the first step.
  // The instruction cards that cover the screen when it opens are put away, as their last Done
  // does: the tutorial's buttons are under them.
  void open(const std::string& scene) {
    phone.open_scene(scene);
    sim.step();
    for (const char* copy : {"Portrait", "Landscape"})
      phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
  }
  // Whether the hint shows; both layout copies must agree.
  bool shown(const std::string& hint) {
    const bool portrait = phone.node("Canvas/Portrait/Hints/" + hint).active_self();
    EXPECT_EQ(phone.node("Canvas/Landscape/Hints/" + hint).active_self(), portrait) << hint << " differs between the copies";
    return portrait;
  }
  // The hints that show, in the order given.
  std::vector<std::string> showing(const std::vector<std::string>& hints) {
    std::vector<std::string> out;
    for (const auto& h : hints)
      if (shown(h)) out.push_back(h);
    return out;
  }
  void press(const std::string& button) { sim.tap_widget(phone, "Canvas/Portrait/Buttons/" + button); }
  int pref(const char* key) { return phone.prefs().get_int(key, -1); }
  // The lines the tutorial and the manager wrote (the engine's own lines left out).
  // The scenes' language parts are left out too: the language table logs its code and the stored
  // index at every load, and the selector each key it translates and the dropdown it restores.
  std::vector<std::string> app_lines() {
    std::vector<std::string> out;
    for (const auto& line : phone.lines())
      if (line.rfind("Loaded scene", 0) != 0 && line.rfind("The app", 0) != 0 && !language_line(line))
        out.push_back(line);
    return out;
  }
  bool language_line(const std::string& line) {
    if (keys.empty())
      GameMultiLang::read_entries(platform::Resources(platform::default_resources()).text("Languages/en"), keys);
    const bool index = !line.empty() && line.find_first_not_of("-0123456789") == std::string::npos;
    // The selector names the dropdown it restores, a second after the scene opens.
    const bool selector = line.starts_with("Canvas/") && line.ends_with("/Language");
    return line == "de" || line == "en" || index || selector || keys.contains(line);
  }
  GameMultiLang::Table keys;
};

inline const std::vector<std::string> kCarHints = {"PlaceHint", "ResetHint", "NextHint", "CrashHint", "DoneHint"};
inline const std::vector<std::string> kHouseHints = {"PlaceHint", "ResetHint", "HumanHint", "NextHint",
                                                     "WaterHint", "ExtinguisherHint", "DoneHint"};
