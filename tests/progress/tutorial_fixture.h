#pragma once
// A scenario scene from the shipped scene files, with its hint nodes read in both layout copies.

#include <gtest/gtest.h>

#include <string>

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
  // The lines the tutorial and the manager wrote (the engine's own lines and the two of the
  // scene's language load, its code and the selector's index, left out).
  std::vector<std::string> app_lines() {
    std::vector<std::string> out;
    const std::vector<std::string> lines = phone.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line == "de") {
        ++i;
        continue;
      }
      if (line.rfind("Loaded scene", 0) != 0 && line.rfind("The app", 0) != 0) out.push_back(line);
    }
    return out;
  }
};

inline const std::vector<std::string> kCarHints = {"PlaceHint", "ResetHint", "NextHint", "CrashHint", "DoneHint"};
inline const std::vector<std::string> kHouseHints = {"PlaceHint", "ResetHint", "HumanHint", "NextHint",
                                                     "WaterHint", "ExtinguisherHint", "DoneHint"};
