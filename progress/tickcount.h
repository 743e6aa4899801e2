#pragma once
// How many findings of a group were ticked, as Check says it beside the answer feedback: `score`
// shows the translation of `key` with "{ticked}" replaced by the number of the toggles on
// `toggles` that are on and "{total}" by how many there are ("3 of 4 findings ticked"). Bound to
// the same press as `correct.correctly`, with `score` inside its feedback panel, so that it shows
// and goes with the feedback.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/ui/graphic.h"

class tickcount : public platform::Behaviour {
 public:
  // Each carries the toggle of one finding.
  platform::Array<platform::Handle<platform::Node>> toggles;
  platform::Handle<platform::Text> score;
  std::string key;

  void count();

  // `format` with every "{ticked}" and "{total}" replaced by the numbers.
  static std::string fill(std::string format, int ticked, int total);
};
