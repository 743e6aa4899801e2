#pragma once
// Reading the AR session's script steps (docs/scripts.md): waiting for a plane, losing tracking.

#include "platform/runner/script.h"

namespace platform {

class JsonReader;

StepAction read_wait_for_plane(JsonReader& reader, const Json& value);
StepAction read_lose_tracking(JsonReader& reader, const Json& value);

}  // namespace platform
