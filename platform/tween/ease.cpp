#include "platform/tween/ease.h"

#include <algorithm>

namespace platform {

float ease_value(TweenEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case TweenEase::linear: return t;
    case TweenEase::out_quad: return 1.0f - (1.0f - t) * (1.0f - t);
    case TweenEase::in_out_back: {
      // Penner's form: each half is a back ease of the overshoot scaled by 1.525, so that the
      // halves meet at 0.5 with the overshoot the whole ease is named for.
      const float s = kBackOvershoot * 1.525f;
      const float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
  }
  return t;
}

}  // namespace platform
