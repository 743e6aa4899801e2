#include "placement/slider.h"

#include "platform/files/registration.h"

void slider::on_first_frame() {
  // The listener goes with the slider; once this behaviour is gone it has nothing to move.
  myslider->on_value_changed.add_listener(*this, [this](float) { MoveMe(); });
}

void slider::MoveMe() { transform().set_local_position({0.0f, myslider->value() * xLimit, 0.0f}); }

namespace {
const platform::Registration<slider> registration("slider", [](auto& t) {
  t.field("myslider", &slider::myslider);
  t.field("xLimit", &slider::xLimit);
  t.handler("MoveMe", &slider::MoveMe);
});
}  // namespace
