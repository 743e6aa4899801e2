#pragma once
// Tweens: a widget's value moved from where it is to where it is to go over a time, with an ease
// (ease.h), on the frame loop with game time (step 7 of the frame, after the animation). The
// time scale stretches a tween as it does every wait; 0 holds it.
//
//   tween_anchored_position(*handle_rect, {-40, 0}, 0.4, TweenEase::in_out_back);
//   tween_color(*background, active_color, 0.6);
//
// A tween takes its start value when it is started; the first frame after moves it by that
// frame's share of its time, and the first frame whose game time has reached start + duration
// (Clock::reached, the rule of timed waits) puts the end value exactly. A new tween does not
// stop one that runs on the same widget: both go on, each writes its value every frame, the
// later started one after the earlier, so the later one's value is what the frame shows until
// one of them ends. One whose widget is destroyed ends without a write.

#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace platform {

class App;
class Component;
class Graphic;
class RectTransform;

// Durations are seconds of game time, a double as game time is: a float's 0.4 is a hair above
// 0.4 s and would end a frame late.
void tween_anchored_position(RectTransform& target, Vec2 to, double duration, TweenEase ease = TweenEase::out_quad);
void tween_color(Graphic& target, Color to, double duration, TweenEase ease = TweenEase::out_quad);

// The running tweens of one App (its slot for this type).
class Tweens {
 public:
  static Tweens& of(App& app);

  // `write` puts the value at a share of the way (the eased share: 0 the start, 1 the end).
  void start(Component& target, double now, double duration, TweenEase ease, std::function<void(float)> write);
  // Moves every tween to `now` (game time), in the order they were started.
  void update(double now);
  int running() const { return static_cast<int>(tweens_.size()); }

 private:
  struct Tween {
    Handle<Component> target;
    double start = 0.0;
    double duration = 0.0;
    TweenEase ease = TweenEase::out_quad;
    std::function<void(float)> write;
  };
  std::vector<Tween> tweens_;
};

// Step 7 of the frame.
void update_tweens(App& app);

}  // namespace platform
