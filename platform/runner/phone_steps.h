#pragma once
// Reading the phone's script steps (docs/scripts.md): the user's answers to permission requests,
// and the app sent to the background and back.

#include "platform/runner/script.h"

namespace platform {

class JsonReader;

StepAction read_permissions(JsonReader& reader, const Json& value);
StepAction read_pause(JsonReader& reader, const Json& value);

}  // namespace platform
