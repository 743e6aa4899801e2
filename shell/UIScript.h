#pragma once
// The menu's tab bar (house, profile, settings, more: sprites, pages, header text, panel alpha)
// and the placement instruction screens (place, zoom, move, particle hints stepped through with
// done buttons, each hint's image hidden three seconds after its screen shows, and a cancel that
// starts over and removes what was placed). Every handler is a fixed set of changes bound to a
// widget's press.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/files/asset.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class LangDropDown;

class UIScript : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  platform::Handle<platform::Image> mainpanel, headerpnel;
  platform::Handle<platform::Button> house;
  platform::AssetRef greyhouse, redhouse;
  NodeRef house_active;
  platform::Handle<platform::Text> header;
  platform::Handle<platform::Button> setting;
  platform::AssetRef redsetting, greysetting;
  NodeRef setting_active;
  platform::Handle<platform::Button> more;
  platform::AssetRef redmore, greymore;
  NodeRef more_active;
  platform::Handle<platform::Button> profile;
  platform::AssetRef redprofile, greyprofile;
  NodeRef profile_active;
  NodeRef place_buuton, done_button, placementindicator;
  NodeRef zoomscreen, placescreen, zoomimage;
  NodeRef movescreen, moveimage;
  NodeRef particlesystemscreen, particleimage;
  NodeRef instruction_page, main_instruction;
  platform::Array<NodeRef> changingui1, changingui2;
  // Only the selected index of its current dropdown is read: 1 English, anything else German.
  // Without one, the stored language index ("_language_index") is read instead.
  platform::Handle<LangDropDown> dropdown;

  void house_click();
  void profile_click();
  void setting_click();
  void more_click();

  void place();
  void done_click_place();
  void done_click_zoom();
  void done_click_particle();
  void cancel();
  void activate_instruction();
  void change_ui1();
  void change_ui2();

  // The hint images' timers: each hides its image three seconds of game time after its start.
  platform::Sequence animation();
  platform::Sequence animationzoom();
  platform::Sequence animationparticle();

 private:
  // The page shown and the panels' alpha, after the sprites.
  void show_page(const NodeRef& page, const std::string& title, float alpha);
  bool english() const;
};
