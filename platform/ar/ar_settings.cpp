/*
 * Reads the AR settings key by key and refuses numbers outside their bounds. read_ar_settings
 * supplies the bounds, and read_within checks a value only when its key was given.
 */
#include "platform/ar/ar_settings.h"

#include <cstdio>
#include <string>

#include "platform/files/json_reader.h"

namespace platform {

namespace {

// %g drops trailing zeros, so a bound reads "240" and not "240.000000".
std::string text(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", v);
  return out;
}

template <class T>
void read_within(JsonReader& r, const Json& j, const char* key, T& out, T low, T high, bool low_included) {
  if (!r.optional(j, key, out)) return;
  // With low_included false the lower bound itself is refused: a range of 0 fails with "a value
  // above 0 to 1000".
  if ((low_included ? out >= low : out > low) && out <= high) return;
  PathScope at(r, key);
  r.fail(std::string("a value ") + (low_included ? "from " : "above ") + text(low) + " to " + text(high));
}

}  // namespace

void read_ar_settings(JsonReader& r, const Json& j, ArSettings& s) {
  r.object(j, {"frameRate", "fieldOfView", "range", "detectAfter", "estimatedFor", "maxSpeed", "maxTurnRate"});
  read_within(r, j, "frameRate", s.frame_rate, 1.0, 240.0, true);
  read_within(r, j, "fieldOfView", s.field_of_view, 10.0f, 170.0f, true);
  read_within(r, j, "range", s.range, 0.0f, 1000.0f, false);
  // Zero is allowed for the two durations, unlike for the range and the speed limits.
  read_within(r, j, "detectAfter", s.detect_after, 0.0, 3600.0, true);
  read_within(r, j, "estimatedFor", s.estimated_for, 0.0, 3600.0, true);
  read_within(r, j, "maxSpeed", s.max_speed, 0.0f, 1000.0f, false);
  read_within(r, j, "maxTurnRate", s.max_turn_rate, 0.0f, 100000.0f, false);
}

}  // namespace platform
