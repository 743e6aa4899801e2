/*
 * Switches the findings panel between its five groups. The click handlers all go through
 * show_only(), which recognises the chosen group by the address of the handle member it is given.
 * For each node it needs, show_only() asks node_of(), which returns the stored node or fills an
 * empty handle by a new tag lookup.
 */
#include "progress/findcheckbox.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

namespace {
constexpr platform::Vec3 kShown{1.0f, 1.0f, 1.0f};
constexpr platform::Vec3 kHidden{0.0f, 0.0f, 0.0f};
}  // namespace

void findcheckbox::on_first_frame() {
  // show_only() repeats these pairs of member and tag for its later lookups, so a tag changed here
  // has to be changed there too.
  platform::App& a = app();
  scrollview = a.find_with_tag("scrollview");
  oilcheckbox = a.find_with_tag("checkbox1");
  doorcheckbox = a.find_with_tag("checkbox2");
  airbagcheckbox = a.find_with_tag("checkbox3");
  harmcheckbox = a.find_with_tag("checkbox4");
  people = a.find_with_tag("checkbox5");
}

// The field is taken by reference so that a node found late is stored in the member and the next
// click needs no lookup. The result is null after the warning, and callers have to test it.
platform::Node* findcheckbox::node_of(NodeRef& field, const char* tag) {
  if (!field) field = app().find_with_tag(tag);
  if (platform::Node* n = field.try_get()) return n;
  app().log().warning(std::string("findcheckbox: no active node bears the tag '") + tag +
                      "'; the findings panel is shown without it");
  return nullptr;
}

// The scroll view first, then the five groups in the panel's order.
void findcheckbox::show_only(const NodeRef& group) {
  if (platform::Node* n = node_of(scrollview, "scrollview")) n->transform().set_local_scale(kShown);
  // The pointers are to non-const handles because node_of() may fill them in.
  const std::pair<NodeRef*, const char*> groups[] = {{&oilcheckbox, "checkbox1"},
                                                     {&doorcheckbox, "checkbox2"},
                                                     {&airbagcheckbox, "checkbox3"},
                                                     {&harmcheckbox, "checkbox4"},
                                                     {&people, "checkbox5"}};
  // Compares addresses, not nodes. For click_doorcheckbox() the second entry matches and gets
  // scale 1 while the other four get 0. A copy of a handle passed as the group would match no
  // entry and hide all five.
  for (const auto& [field, tag] : groups)
    if (platform::Node* n = node_of(*field, tag)) n->transform().set_local_scale(field == &group ? kShown : kHidden);
}

void findcheckbox::click_oilcheckbox() { show_only(oilcheckbox); }
void findcheckbox::click_doorcheckbox() { show_only(doorcheckbox); }
void findcheckbox::click_airbagcheckbox() { show_only(airbagcheckbox); }
void findcheckbox::click_harmcheckbox() { show_only(harmcheckbox); }
void findcheckbox::click_people() { show_only(people); }

namespace {
const platform::Registration<findcheckbox> registration("findcheckbox", [](auto& t) {
  t.field("oilcheckbox", &findcheckbox::oilcheckbox);
  t.field("doorcheckbox", &findcheckbox::doorcheckbox);
  t.field("airbagcheckbox", &findcheckbox::airbagcheckbox);
  t.field("harmcheckbox", &findcheckbox::harmcheckbox);
  t.field("people", &findcheckbox::people);
  t.field("scrollview", &findcheckbox::scrollview);
  t.handler("click_oilcheckbox", &findcheckbox::click_oilcheckbox);
  t.handler("click_doorcheckbox", &findcheckbox::click_doorcheckbox);
  t.handler("click_airbagcheckbox", &findcheckbox::click_airbagcheckbox);
  t.handler("click_harmcheckbox", &findcheckbox::click_harmcheckbox);
  t.handler("click_people", &findcheckbox::click_people);
});
}  // namespace
