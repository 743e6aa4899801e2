#pragma once
// Reading the RTC engine's script steps (docs/scripts.md): bytes sent on a data stream.

#include "platform/runner/script.h"

namespace platform {

class JsonReader;

StepAction read_send_stream_bytes(JsonReader& reader, const Json& value);

}  // namespace platform
