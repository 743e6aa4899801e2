#pragma once
// Which finding group of the findings panel shows: each handler shows the scroll view and its
// group and hides the other four, by local scale (1 shown, 0 hidden), because the panel's nodes
// are found by tag and tag lookups see only active nodes.
//
// The nodes are looked up by tag on the first frame. A group found then is used from then on; one
// not found (its panel is placed later, or gone) is looked up again when a handler needs it, and a
// handler that still finds none leaves it out with a warning and sets the others.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class findcheckbox : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  NodeRef oilcheckbox, doorcheckbox, airbagcheckbox, harmcheckbox, people, scrollview;

  void click_oilcheckbox();
  void click_doorcheckbox();
  void click_airbagcheckbox();
  void click_harmcheckbox();
  void click_people();

  void on_first_frame() override;

 private:
  void show_only(const NodeRef& group);
  platform::Node* node_of(NodeRef& field, const char* tag);
};
