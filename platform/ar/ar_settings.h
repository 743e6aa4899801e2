#pragma once
// How the simulated phone's AR finds the room's planes: the camera's rate and field of view, how
// long a surface must be seen before it is found, and how fast the phone may move before it
// loses tracking. A room file gives them in its "ar" object (docs/rooms.md).

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonReader;

struct ArSettings {
  // Camera pictures a second; the frame event and plane detection run at this rate.
  double frame_rate = 30.0;
  // Degrees that the phone's camera sees across the longer side of its picture (its picture fills
  // the screen): vertical in portrait, horizontal in landscape (view_half_extents).
  float field_of_view = 60.0f;
  // Metres: surfaces farther from the camera are not seen.
  float range = 6.0f;
  // Seconds a surface must have been in view (added up while tracking) before it is found.
  double detect_after = 1.0;
  // Seconds of view after that until the found plane is no longer estimated.
  double estimated_for = 0.5;
  // Moving faster (metres a second) or turning faster (degrees a second) between two camera
  // pictures loses tracking for that picture.
  float max_speed = 2.0f;
  float max_turn_rate = 120.0f;
};

// Reads the room file's "ar" object; fails with its place for an unknown key or a value out of
// range.
void read_ar_settings(JsonReader& reader, const nlohmann::json& object, ArSettings& out);

}  // namespace platform
