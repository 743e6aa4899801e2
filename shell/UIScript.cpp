/*
 * Holds the press handlers of the menu and of the placement steps. A tab handler sets the four
 * button sprites and then calls show_page for the page, title and panel alpha. The step handlers
 * lead from place through zoom and move to the particle screen, each switching nodes on and off
 * and, from the zoom screen on, starting a timer for that screen's hint image; cancel returns to
 * the place screen. No current step is stored: the active flags of the nodes are the only state,
 * so a handler does not check which step came before it.
 */
#include "shell/UIScript.h"

#include "i18n/LangDropDown.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

using platform::AssetRef;
using platform::Button;

namespace {

// The sprite goes to the image the button shows itself with.
void set_sprite(const platform::Handle<Button>& button, const AssetRef& sprite) {
  // The cast gives null both for a missing target graphic and for one that is not an image, so the
  // one check below covers both.
  auto* image = dynamic_cast<platform::Image*>(button->target_graphic());
  if (!image) throw platform::EmptyReference("the button '" + button->node().path() + "' has no image as its target graphic");
  image->set_sprite(sprite);
}

// Red, green and blue stay; 255 is written as it is: any alpha of 1 or more shows opaque.
void set_alpha(const platform::Handle<platform::Image>& image, float alpha) {
  platform::Color c = image->color();
  c.a = alpha;
  image->set_color(c);
}

}  // namespace

// A menu without the selector (none is placed yet) reads the index the selector would show: the
// one stored, which the selector shows from its scene's start and writes with every choice.
bool UIScript::english() const {
  if (const LangDropDown* selector = dropdown.try_get()) return selector->drp->value() == 1;
  // With nothing stored the default 0 is read, which selects the German titles.
  return app().prefs().get_int("_language_index", 0) == 1;
}

void UIScript::show_page(const NodeRef& page, const std::string& title, float alpha) {
  // The page is recognised by the address of its handle, so callers must pass one of these four
  // members; a copy would match none and leave every page hidden.
  for (const NodeRef* p : {&house_active, &setting_active, &more_active, &profile_active}) (*p)->set_active(p == &page);
  header->set_text(title);
  set_alpha(mainpanel, alpha);
  set_alpha(headerpnel, alpha);
}

// The sprites are set before the page in each tab handler. A button without an image throws in
// set_sprite, so the old page, title and alpha then stay, though sprites set earlier in the same
// press keep their change.
void UIScript::house_click() {
  set_sprite(house, redhouse);
  set_sprite(setting, greysetting);
  set_sprite(profile, greyprofile);
  set_sprite(more, greymore);
  // This title is the same in both languages, so english is not asked here.
  show_page(house_active, "BY ORVANEX", 255.0f);
}

void UIScript::profile_click() {
  set_sprite(profile, redprofile);
  set_sprite(setting, greysetting);
  set_sprite(more, greymore);
  set_sprite(house, greyhouse);
  // Alpha 0 makes the two panels invisible behind this page while their nodes stay active; each of
  // the other three tabs brings them back with 255.
  show_page(profile_active, english() ? "PROFILE" : "PROFIL", 0.0f);
}

void UIScript::setting_click() {
  set_sprite(setting, redsetting);
  set_sprite(house, greyhouse);
  set_sprite(more, greymore);
  set_sprite(profile, greyprofile);
  show_page(setting_active, english() ? "SETTINGS" : "Einstellungen", 255.0f);
}

void UIScript::more_click() {
  set_sprite(more, redmore);
  set_sprite(house, greyhouse);
  set_sprite(setting, greysetting);
  set_sprite(profile, greyprofile);
  show_page(more_active, english() ? "MORE" : "MEHR", 255.0f);
}

// Swaps the place button for the done button and hides the indicator; cancel undoes all three
// changes.
void UIScript::place() {
  place_buuton->set_active(false);
  done_button->set_active(true);
  placementindicator->set_active(false);
}

void UIScript::done_click_place() {
  placescreen->set_active(false);
  zoomscreen->set_active(true);
  // The timer starts together with the screen that holds the hint, so the three seconds count from
  // the moment it is shown.
  start_sequence("animation", animation());
}

void UIScript::done_click_zoom() {
  zoomscreen->set_active(false);
  movescreen->set_active(true);
  start_sequence("animationzoom", animationzoom());
}

// Only this hint shows its image again: the zoom and move images stay hidden after their first
// timers, on every later pass of the same load.
void UIScript::done_click_particle() {
  particleimage->set_active(true);
  particlesystemscreen->set_active(true);
  movescreen->set_active(false);
  start_sequence("animationparticle", animationparticle());
}

// Sets each screen, button and the indicator outright instead of undoing the last step, so it
// works from any step. The hint images are not touched, and no timer is stopped here: one already
// started may still hide its image afterwards.
void UIScript::cancel() {
  instruction_page->set_active(true);
  main_instruction->set_active(false);
  placescreen->set_active(true);
  zoomscreen->set_active(false);
  movescreen->set_active(false);
  particlesystemscreen->set_active(false);
  placementindicator->set_active(true);
  place_buuton->set_active(true);
  done_button->set_active(false);
  platform::App& a = app();
  // What was placed is known only by its tags, so every object that cancel should remove has to
  // carry "up" or "obstacle".
  for (platform::Node* n : a.find_all_with_tag("up")) a.destroy(*n);
  for (platform::Node* n : a.find_all_with_tag("obstacle")) a.destroy(*n);
}

void UIScript::activate_instruction() {
  instruction_page->set_active(false);
  main_instruction->set_active(true);
}

// Shows the second group in place of the first. Hiding comes before showing, so a node listed in
// both groups ends active; change_ui2 does the reverse in the same order.
void UIScript::change_ui1() {
  for (const NodeRef& n : changingui1) n->set_active(false);
  for (const NodeRef& n : changingui2) n->set_active(true);
}

void UIScript::change_ui2() {
  for (const NodeRef& n : changingui2) n->set_active(false);
  for (const NodeRef& n : changingui1) n->set_active(true);
}

platform::Sequence UIScript::animation() {
  co_await platform::wait_seconds(3.0);
  // Only the image goes; the zoom screen around it stays until done_click_zoom.
  zoomimage->set_active(false);
}

platform::Sequence UIScript::animationzoom() {
  co_await platform::wait_seconds(3.0);
  moveimage->set_active(false);
}

platform::Sequence UIScript::animationparticle() {
  co_await platform::wait_seconds(3.0);
  particleimage->set_active(false);
}

namespace {
// The strings are the names under which the members are registered, and they stand apart from the
// C++ names: renaming a member does not rename its string. Odd spellings such as "place_buuton"
// and "headerpnel" therefore have to stay as long as anything refers to them.
const platform::Registration<UIScript> registration("UIScript", [](auto& t) {
  t.field("mainpanel", &UIScript::mainpanel);
  t.field("headerpnel", &UIScript::headerpnel);
  t.field("house", &UIScript::house);
  t.field("greyhouse", &UIScript::greyhouse);
  t.field("redhouse", &UIScript::redhouse);
  t.field("house_active", &UIScript::house_active);
  t.field("header", &UIScript::header);
  t.field("setting", &UIScript::setting);
  t.field("redsetting", &UIScript::redsetting);
  t.field("greysetting", &UIScript::greysetting);
  t.field("setting_active", &UIScript::setting_active);
  t.field("more", &UIScript::more);
  t.field("redmore", &UIScript::redmore);
  t.field("greymore", &UIScript::greymore);
  t.field("more_active", &UIScript::more_active);
  t.field("profile", &UIScript::profile);
  t.field("redprofile", &UIScript::redprofile);
  t.field("greyprofile", &UIScript::greyprofile);
  t.field("profile_active", &UIScript::profile_active);
  t.field("place_buuton", &UIScript::place_buuton);
  t.field("done_button", &UIScript::done_button);
  t.field("placementindicator", &UIScript::placementindicator);
  t.field("zoomscreen", &UIScript::zoomscreen);
  t.field("placescreen", &UIScript::placescreen);
  t.field("zoomimage", &UIScript::zoomimage);
  t.field("movescreen", &UIScript::movescreen);
  t.field("moveimage", &UIScript::moveimage);
  t.field("particlesystemscreen", &UIScript::particlesystemscreen);
  t.field("particleimage", &UIScript::particleimage);
  t.field("instruction_page", &UIScript::instruction_page);
  t.field("main_instruction", &UIScript::main_instruction);
  t.field("changingui1", &UIScript::changingui1);
  t.field("changingui2", &UIScript::changingui2);
  t.field("dropdown", &UIScript::dropdown);
  t.handler("house_click", &UIScript::house_click);
  t.handler("profile_click", &UIScript::profile_click);
  t.handler("setting_click", &UIScript::setting_click);
  t.handler("more_click", &UIScript::more_click);
  t.handler("place", &UIScript::place);
  t.handler("done_click_place", &UIScript::done_click_place);
  t.handler("done_click_zoom", &UIScript::done_click_zoom);
  t.handler("done_click_particle", &UIScript::done_click_particle);
  t.handler("cancel", &UIScript::cancel);
  t.handler("activate_instruction", &UIScript::activate_instruction);
  t.handler("change_ui1", &UIScript::change_ui1);
  t.handler("change_ui2", &UIScript::change_ui2);
});
}  // namespace
