// The text-mesh selector: the stored index is shown when it is created without storing anything,
// a choice stores the index and the code and restarts the app from its start scene, where every
// text opens in the chosen language; an index without a code stores nothing and restarts nothing.

#include "i18n/MeshTextLangDropDown.h"

#include "i18n_fixture.h"
#include "platform/ui/dropdown.h"

using namespace platform;

using MeshTextSelector = I18nTest;

TEST_F(MeshTextSelector, ShowsTheStoredIndexWithoutStoringIt) {
  phone.prefs().set_int("_language_index", 1);
  open("restart");
  EXPECT_EQ(phone.component<TextMeshDropdown>("Canvas/Language").value(), 1);
  EXPECT_FALSE(phone.prefs().has_key("_language"));
  EXPECT_FALSE(phone.app().scenes().load_pending());
}

TEST_F(MeshTextSelector, AChoiceRestartsFromTheStartScene) {
  open("start");
  EXPECT_EQ(text("Canvas/Title"), "Hauptmenü");
  open("restart");
  phone.component<TextMeshDropdown>("Canvas/Language").set_value(1);
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 1);
  EXPECT_EQ(phone.prefs().get_string("_language"), "en");
  EXPECT_TRUE(phone.logged("language changed to en"));
  sim.step(2);
  EXPECT_EQ(phone.scene_name(), "start");
  EXPECT_EQ(text("Canvas/Title"), "Main menu");
}

TEST_F(MeshTextSelector, AnIndexWithoutACodeStoresNothing) {
  open("restart");
  auto& selector = phone.component<MeshTextLangDropDown>("Canvas/Language");
  selector.myLangs = {"de"};
  phone.component<TextMeshDropdown>("Canvas/Language").set_value(1);
  EXPECT_TRUE(phone.logged(LogLevel::error, "There is no language for index 1: myLangs holds 1 codes; nothing is stored"));
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
  EXPECT_FALSE(phone.prefs().has_key("_language"));
  sim.step(2);
  EXPECT_EQ(phone.scene_name(), "restart");
}

TEST_F(MeshTextSelector, ItsListenerGoesWithIt) {
  open("restart");
  auto& dropdown = phone.component<TextMeshDropdown>("Canvas/Language");
  dropdown.on_value_changed.add_listener([](int) {});
  EXPECT_EQ(dropdown.on_value_changed.listener_count(), 2);
  phone.app().destroy(phone.component<MeshTextLangDropDown>("Canvas/Language"));
  sim.step();
  EXPECT_EQ(dropdown.on_value_changed.listener_count(), 1) << "another's listener stays";
  dropdown.set_value(1);
  EXPECT_FALSE(phone.prefs().has_key("_language"));
}
