// The shipped language data: both language files read without a fault, hold the same keys, and
// hold every key the shipped scenes' texts take (the list below, and whatever the scene files
// bind); the localization table has its three languages and a text for each in every row, and
// words the scenario's new texts (the findings' count, the fire put out) as the files do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "i18n/CSV.h"
#include "i18n/GameMultiLang.h"
#include "platform/core/app.h"
#include "platform/services/resources.h"
#include "platform/services/utf8.h"

using namespace platform;

namespace {

// The key of every text of the shipped scenes, screen by screen.
const char* const kSceneKeys[] = {
    // everywhere: the top bar's way back, the main selector, its entries and its label
    "app.name", "Back", "menu.button", "settings.language", "language.german", "language.english",
    // intro
    "intro.subtitle", "intro.loading",
    // main menu
    "menu.title", "menu.house_restarted", "menu.newscene", "menu.floor200x1200", "menu.floor600x600",
    "menu.floor800x800", "menu.floor800x800_again", "menu.scene1", "menu.intro", "menu.mainmenu",
    // the scenarios: names, step buttons, hints
    "scenario.single.title", "scenario.double.title", "scenario.wall.title", "scenario.house.title",
    "tutorial.restart", "button.place", "button.reset", "button.next", "button.crashvariant", "button.human",
    "button.water", "button.extinguisher", "button.intact", "button.front", "button.side", "button.roof",
    "button.crash", "scenario.crash.play", "button.spray", "hint.single.place", "hint.double.place", "hint.wall.place",
    "hint.house.place", "hint.single.reset", "hint.double.reset", "hint.wall.reset", "hint.house.reset",
    "hint.car.next", "hint.car.crash", "hint.car.done", "hint.car.done.landscape", "hint.house.human",
    "hint.house.next", "hint.house.water", "hint.house.extinguisher", "hint.house.done", "hint.house.fireout",
    // what the app writes itself: the findings' count, the feedback mail's subject, the practice flag
    "findings.ticked", "settings.feedback.subject.text", "practice.flag",
    // floor detection, remote assistance, the free views
    "floor200x1200.title", "floor200x1200.info", "floor600x600.title", "floor600x600.info", "floor800x800.title",
    "floor800x800.info", "remote.title", "remote.info", "watch.title", "watch.info", "share.title", "share.info",
    "newscene.title", "newscene.info", "scene1.title", "scene1.info",
};

// The main selector's codes, index 0 German and index 1 English.
const char* const kCodes[] = {"de", "en"};

// Goes through GameMultiLang::read_entries rather than a parser of its own, so the tests below see
// keys and values as that reader yields them, stray spaces included. The name is given without
// `.txt`.
GameMultiLang::Table language_file(const std::string& code) {
  GameMultiLang::Table table;
  GameMultiLang::read_entries(Resources(default_resources()).text("Languages/" + code), table);
  return table;
}

// The keys alone, so that two tables can be compared whatever their texts are.
std::set<std::string> keys(const GameMultiLang::Table& table) {
  std::set<std::string> out;
  for (const auto& [k, v] : table) out.insert(k);
  return out;
}

// Both constants are handed out by reference, so they have to outlive the calls. The array stands
// for a missing list and is looped over zero times; the object stands for missing fields, because
// value() throws on an array.
const nlohmann::json kNothing = nlohmann::json::array();
const nlohmann::json kNoFields = nlohmann::json::object();

// The member `key` of `j`, or an empty array.
const nlohmann::json& member(const nlohmann::json& j, const char* key) {
  // No copy is made: the result refers into `j` or to kNothing, so `j` must outlive its use.
  const auto it = j.find(key);
  return it == j.end() ? kNothing : *it;
}

// Visits every component of the shipped scenes: its scene, its type and its fields.
template <class F>
void each_component(F&& visit) {
  for (const auto& entry : std::filesystem::directory_iterator(default_resources() / "scenes")) {
    if (entry.path().filename() == "catalogue.json") continue;
    const auto scene = nlohmann::json::parse(std::ifstream(entry.path()));
    // The nodes still to visit, in place of recursion. The last one pushed is taken first, so
    // visitors must not count on the order of the file. The pointers lead into `scene`, which
    // stays unchanged until the stack is empty.
    std::vector<const nlohmann::json*> nodes;
    for (const auto& n : member(scene, "nodes")) nodes.push_back(&n);
    // Templates are walked like nodes, so a key bound only in a template is checked too.
    for (const auto& t : member(scene, "templates")) nodes.push_back(&t);
    while (!nodes.empty()) {
      // Refers to the JSON node, not to the stack's slot, so it stays valid through the pop and
      // the pushes below.
      const nlohmann::json& node = *nodes.back();
      nodes.pop_back();
      for (const auto& c : member(node, "components"))
        visit(entry.path().filename().string(), c.value("type", ""), c.contains("fields") ? c["fields"] : kNoFields);
      for (const auto& child : member(node, "children")) nodes.push_back(&child);
    }
  }
}

}  // namespace

TEST(ShippedLanguages, BothFilesHoldTheSameKeysAndEveryKeyOfTheScenes) {
  const auto german = language_file("de");
  const auto english = language_file("en");
  EXPECT_EQ(keys(german), keys(english));
  // Equal key sets do not reveal a key missing from both files; this list does.
  for (const char* key : kSceneKeys) {
    EXPECT_TRUE(german.contains(key)) << key << " is missing in de";
    EXPECT_TRUE(english.contains(key)) << key << " is missing in en";
  }
  for (const auto* table : {&german, &english})
    for (const auto& [key, value] : *table) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(value.empty());
      EXPECT_NE(value.front(), ' ') << "a space after '=' would show";
      EXPECT_NE(value.back(), ' ');
      EXPECT_EQ(key.find(' '), std::string::npos) << "a space before '=' is part of the key";
      EXPECT_EQ(value.find('\r'), std::string::npos);
    }
  // Two files swapped would pass the checks above; these texts, each language's name in itself,
  // tell them apart.
  EXPECT_EQ(german.at("language.german"), "Deutsch");
  EXPECT_EQ(english.at("language.english"), "English");
}

TEST(ShippedLanguages, TheFilesAreUtf8WithUnixLineEnds) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    // Opened in binary and not through Resources, so the bytes are seen as stored, with no line
    // end translated.
    std::ifstream in(default_resources() / "Languages" / (std::string(code) + ".txt"), std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // repair_utf8 works on the string it is given, so it gets a copy and `bytes` stays as read for
    // the checks below.
    std::string repaired = bytes;
    EXPECT_EQ(repair_utf8(repaired).replaced, 0u);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // With start position 0, rfind looks at the beginning only: it returns 0 if the mark is there
    // and npos otherwise.
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  }
}

TEST(ShippedLanguages, WhatTheScenesBindIsThere) {
  const auto german = language_file("de");
  const auto english = language_file("en");
  CSV::Dictionary rows;
  CSV::read_rows(Resources(default_resources()).text("Localization"), rows);
  const auto has_key = [&](const std::string& scene, const std::string& key) {
    EXPECT_TRUE(german.contains(key) && english.contains(key)) << scene << " binds '" << key << "'";
  };
  each_component([&](const std::string& scene, const std::string& type, const nlohmann::json& fields) {
    if (type == "TextTranslator" || type == "OverlayTextTranslator" || type == "tickcount")
      has_key(scene, fields.value("key", ""));
    if (type == "MeshTextTranslator") has_key(scene, fields.value("key", "Back"));
    if (type == "TextUIController") {
      for (const auto& t : member(fields, "textUI")) has_key(scene, t.value("key", ""));
      for (const auto& d : member(fields, "dropdowns")) {
        has_key(scene, d.value("option1Key", ""));
        has_key(scene, d.value("option2Key", ""));
      }
    }
    if (type == "localizationed") {
      EXPECT_TRUE(rows.contains(fields.value("key", ""))) << scene << " labels '" << fields.value("key", "") << "'";
    }
    if (type == "LangDropDown" || type == "MeshTextLangDropDown") {
      EXPECT_EQ(member(fields, "myLangs"), nlohmann::json(kCodes)) << scene;
    }
    if (type == "GameMultiLang") {
      EXPECT_EQ(fields.value("defaultLang", "en"), "de") << scene << ": one language at first start";
    }
  });
}

TEST(ShippedLanguages, TheTableHasThreeLanguagesAndEveryText) {
  const std::string text = Resources(default_resources()).text("Localization");
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a carriage return would add an empty language";
  EXPECT_EQ(CSV::Splitline(text.substr(0, text.find('\n'))),
            (std::vector<std::string>{"Key", "Deutsch", "English", "Bahasa Indonesia"}));
  CSV::Dictionary rows;
  CSV::read_rows(text, rows);
  // Keeps the loop below from passing on a table that yielded no rows.
  EXPECT_GE(rows.size(), 10u);
  for (const auto& [id, texts] : rows) {
    SCOPED_TRACE(id);
    // The key is not among the texts: four header cells, three texts to a row.
    EXPECT_EQ(texts.size(), 3u);
    for (const auto& t : texts) {
      EXPECT_FALSE(t.empty());
      EXPECT_EQ(t.find("\"\""), std::string::npos) << "doubled quotes stay doubled";
    }
  }
}

// The texts the scenario gives as it goes are worded alike in the language files and the table (the
// record of a training says them as the screen does); the count has both numbers to fill in once.
TEST(ShippedLanguages, TheScenariosNewTextsAreWordedAlikeInTheFilesAndTheTable) {
  CSV::Dictionary rows;
  CSV::read_rows(Resources(default_resources()).text("Localization"), rows);
  const auto german = language_file("de");
  const auto english = language_file("en");
  for (const auto& [id, key] : {std::pair{"findings_ticked", "findings.ticked"}, {"house_fire_out", "hint.house.fireout"}}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(rows.contains(id));
    EXPECT_EQ(rows.at(id).at(0), german.at(key));
    EXPECT_EQ(rows.at(id).at(1), english.at(key));
  }
  for (const auto& text : rows.at("findings_ticked")) {
    SCOPED_TRACE(text);
    for (const std::string name : {"{ticked}", "{total}"}) {
      const auto at = text.find(name);
      EXPECT_NE(at, std::string::npos);
      EXPECT_EQ(text.find(name, at + 1), std::string::npos);
    }
  }
}
