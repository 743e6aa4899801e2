// The records of TextUIController's lists in scene files: each member read as a field of its
// type, an unknown member refused with its place, copies pointing at their own parts, and the
// records written out in state dumps as a scene file gives them.

#include "i18n/TextUIController.h"

#include <nlohmann/json.hpp>

#include "i18n_fixture.h"
#include "platform/runner/dump.h"

using namespace platform;

using Records = I18nTest;

TEST_F(Records, AreReadFromTheSceneFile) {
  open("start");
  open("menu");
  const auto& texts = phone.component<TextUIController>("Managers/Selector");
  // Fatal, so that the indexing below stays inside the vector: the portrait copy's title is at 0,
  // the landscape copy's at 1.
  ASSERT_EQ(texts.textUI.size(), 2);
  EXPECT_EQ(texts.textUI[1].textCom.try_get(), &phone.component<Text>("Canvas/Landscape/Title"));
  EXPECT_EQ(texts.textUI[1].key, "title");
  ASSERT_EQ(texts.dropdowns.size(), 2);
  EXPECT_EQ(texts.dropdowns[0].dropdown.try_get(), &phone.component<Dropdown>("Canvas/Portrait/Language"));
  EXPECT_EQ(texts.dropdowns[0].option2Key, "lang.en");
}

TEST_F(Records, AnUnknownMemberIsRefusedWithItsPlace) {
  // The second record misspells its member as `keys`. Positions count from zero, so the place in
  // the message is node 1 (Texts), component 0, record 1 of textUI, then the name itself.
  const std::string scene = R"({"nodes": [
    {"name": "Title", "components": [{"type": "Text"}]},
    {"name": "Texts", "components": [{"type": "TextUIController", "fields": {
      "textUI": [{"textCom": "Title", "key": "a"}, {"textCom": "Title", "keys": "b"}]}}]}]})";
  try {
    phone.open_scene_json(scene, "bad");
    // Reached only when the scene opens without throwing; FAIL then leaves the test. An exception
    // of another type passes the handler and fails the test too.
    FAIL() << "the scene was opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("at /nodes/1/components/0/fields/textUI/1/keys: unknown key 'keys'"),
              std::string::npos)
        << e.what();
  }
  try {
    phone.open_scene_json(R"({"nodes": [{"name": "T", "components": [{"type": "TextUIController", "fields": {
      "dropdowns": ["not a record"]}}]}]})", "bad");
    FAIL() << "the scene was opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("expected an object {dropdown, option1Key, option2Key}, got a string"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(Records, CopiesPointAtTheirOwnParts) {
  // The record names its text by a path inside Screen, the node that is copied below, so the copy
  // has a Title of its own for the reference to move to.
  phone.open_scene_json(R"({"nodes": [{"name": "Screen", "children": [
    {"name": "Title", "components": [{"type": "Text"}]},
    {"name": "Texts", "components": [{"type": "TextUIController", "fields": {
      "textUI": [{"textCom": "Screen/Title", "key": "title"}]}}]}]}]})");
  Node& copy = phone.app().instantiate(phone.node("Screen"), {}, {});
  const auto& texts = copy.find_child("Texts")->get_component<TextUIController>()->textUI;
  ASSERT_EQ(texts.size(), 1);
  // A reference carried over unchanged would still lead to the first Screen's Title and differ
  // here.
  EXPECT_EQ(texts[0].textCom.try_get(), copy.find_child("Title")->get_component<Text>());
  EXPECT_EQ(texts[0].key, "title");
}

TEST_F(Records, AreWrittenInStateDumps) {
  open("start");
  open("menu");
  const Doc state = state_json(phone.app(), {});
  // Points into `state`, which outlives it. It is still null after the search if the node or the
  // component is absent, and the fatal check below stops before it is dereferenced.
  const Doc* fields = nullptr;
  for (const auto& node : state["nodes"])
    if (node["path"] == "Managers/Selector")
      for (const auto& b : node["behaviours"])
        if (b["type"] == "TextUIController") fields = &b["fields"];
  ASSERT_NE(fields, nullptr);
  // References come out as node paths in strings, the form in which a scene file states them.
  EXPECT_EQ((*fields)["textUI"][0], Doc({{"key", "title"}, {"textCom", "Canvas/Portrait/Title"}}));
  EXPECT_EQ((*fields)["dropdowns"][1], Doc({{"dropdown", "Canvas/Landscape/Language"}, {"option1Key", "lang.de"},
                                             {"option2Key", "lang.en"}}));
  EXPECT_TRUE((*fields)["gameMultiLang"].is_null()) << "the menu's own GameMultiLang removed itself";
}
