#pragma once
// A phone on resources of its own: the small scenes of tests/data/scenes/i18n_*.json in a
// catalogue (index 0 the start scene), the shipped sprites and room, and language files and a
// localization table that each test writes as it needs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "i18n/GameMultiLang.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

struct I18nResources {
  std::filesystem::path root;

  I18nResources() {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("rescue-ar-i18n-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "Languages");
    fs::create_directories(root / "rooms");
    const fs::path data = fs::path(RESCUE_AR_TEST_DATA) / "scenes";
    for (const char* scene : {"i18n_start", "i18n_menu", "i18n_restart", "i18n_table"})
      fs::copy_file(data / (std::string(scene) + ".json"), root / "scenes" / (std::string(scene) + ".json"));
    write("scenes/catalogue.json", R"({"scenes": [
      {"name": "start", "file": "i18n_start.json"}, {"name": "menu", "file": "i18n_menu.json"},
      {"name": "restart", "file": "i18n_restart.json"}, {"name": "table", "file": "i18n_table.json"}]})");
    fs::copy(platform::default_resources() / "sprites", root / "sprites", fs::copy_options::recursive);
    fs::copy_file(platform::default_resources() / "rooms" / "room.json", root / "rooms" / "room.json");
    write("Languages/de.txt", "title=Hauptmenü\nsubtitle=Untertitel\nlang.de=Deutsch\nlang.en=Englisch\nBack=Zurück\n");
    write("Languages/en.txt", "title=Main menu\nsubtitle=Subtitle\nlang.de=German\nlang.en=English\nBack=Back\n");
  }
  ~I18nResources() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  I18nResources(const I18nResources&) = delete;
  I18nResources& operator=(const I18nResources&) = delete;

  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root / relative, std::ios::binary) << bytes;
  }
};

struct I18nTest : ::testing::Test {
  I18nResources resources;
  platform::Sim sim;
  platform::Sim::Phone& phone = sim.add_phone("phone", {.resources = resources.root});

  // Opens a scene of the catalogue; its creation and first-frame hooks run in the first step.
  void open(const std::string& scene) {
    phone.open_scene(scene);
    sim.step();
  }
  std::string text(const std::string& path) { return phone.component<platform::Text>(path).text(); }
  int errors() {
    int n = 0;
    for (const auto& line : phone.log().lines()) n += line.level == platform::LogLevel::error;
    return n;
  }
};
