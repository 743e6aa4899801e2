/*
 * Keeps the running tweens of an App in a list and, at each update, passes every live one its
 * eased share of the way through a callback. The functions that start a tween capture the start
 * and end values in that callback, so Tweens itself handles only times and shares.
 */
#include "platform/tween/tweens.h"

#include <utility>

#include "platform/core/app.h"
#include "platform/core/clock.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
Vec2 between(Vec2 from, Vec2 to, float s) { return from + (to - from) * s; }
Color between(Color from, Color to, float s) {
  return {from.r + (to.r - from.r) * s, from.g + (to.g - from.g) * s, from.b + (to.b - from.b) * s,
          from.a + (to.a - from.a) * s};
}
}  // namespace

Tweens& Tweens::of(App& app) { return app.state<Tweens>(); }

void Tweens::start(Component& target, double now, double duration, TweenEase ease, std::function<void(float)> write) {
  tweens_.push_back(Tween{Handle<Component>(target), now, duration, ease, std::move(write)});
}

void Tweens::update(double now) {
  // A callback must not start a tween: that would add to the vector while it is being walked.
  std::erase_if(tweens_, [now](Tween& t) {
    // Comes before the write, because the callbacks hold plain pointers to the target.
    if (t.target.empty()) return true;
    // A duration of 0 or less ends at the first update, which also avoids dividing by it.
    // Otherwise, started at 2.0 for 0.4 s, a tween at 2.1 has share 0.25, which out-quad turns
    // into 0.4375.
    const bool over = t.duration <= 0.0 || Clock::reached(now, t.start + t.duration);
    const float share = over ? 1.0f : static_cast<float>((now - t.start) / t.duration);
    t.write(over ? 1.0f : ease_value(t.ease, share));
    return over;
  });
}

void tween_anchored_position(RectTransform& target, Vec2 to, double duration, TweenEase ease) {
  const Vec2 from = target.anchored_position;
  RectTransform* rect = &target;
  // At share 1 `to` itself is written, as from + (to - from) can be off by a rounding error.
  Tweens::of(target.app()).start(target, target.app().clock().time(), duration, ease,
                                 [rect, from, to](float s) { rect->anchored_position = s == 1.0f ? to : between(from, to, s); });
}

void tween_color(Graphic& target, Color to, double duration, TweenEase ease) {
  const Color from = target.color();
  Graphic* graphic = &target;
  Tweens::of(target.app()).start(target, target.app().clock().time(), duration, ease,
                                 [graphic, from, to](float s) { graphic->set_color(s == 1.0f ? to : between(from, to, s)); });
}

void update_tweens(App& app) { Tweens::of(app).update(app.clock().time()); }

}  // namespace platform
