// The RTC engine's script steps: bytes of the script's choosing sent on a data stream of the
// phone's engine to the other phones of its channel, any bytes (not UTF-8, a NUL, JSON that is
// broken or holds what JSON has no number for, more than the engine's limit), so that a
// receiver's checks of what arrives can be tried from end to end.

#include "platform/runner/rtc_steps.h"

#include <cctype>
#include <string>

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/json_reader.h"
#include "platform/rtc/rtc_engine.h"

namespace platform {

namespace {

// The engine's limit for one message.
constexpr std::size_t kStreamLimit = 1024;
// Far past the limit, and still a message a test can hold.
constexpr std::size_t kMostBytes = 1 << 20;
constexpr int kMostStreams = 5;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "c3 28", "C328": two hex digits a byte, spaces allowed between bytes.
std::vector<std::uint8_t> hex_bytes(JsonReader& r, const Json& j) {
  std::string text;
  Codec<std::string>::read(j, text, r);
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const int high = hex_digit(text[i]), low = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
    if (high < 0 || low < 0)
      r.fail("bytes in hex are two digits each (0-9, a-f), spaces between bytes allowed: '" + text + "' is not, at " +
             std::to_string(i));
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    i += 2;
  }
  return out;
}

// {"text": S} or {"hex": H}, with "repeat": N, added to the bytes; `whole`: the step's own value,
// which also takes the step's options.
void add_part(JsonReader& r, const Json& j, std::vector<std::uint8_t>& bytes, bool whole) {
  if (whole)
    r.object(j, {"text", "hex", "parts", "repeat", "stream", "over_limit"});
  else
    r.object(j, {"text", "hex", "repeat"});
  if (j.contains("text") == j.contains("hex")) r.fail("give one of text, hex");
  std::vector<std::uint8_t> part;
  if (j.contains("text")) {
    std::string text;
    r.required(j, "text", text);
    part.assign(text.begin(), text.end());
  } else {
    PathScope at(r, "hex");
    part = hex_bytes(r, j["hex"]);
  }
  int repeat = 1;
  if (r.optional(j, "repeat", repeat) && (repeat < 1 || repeat > static_cast<int>(kMostBytes))) {
    PathScope at(r, "repeat");
    r.fail("a part is repeated 1 to " + std::to_string(kMostBytes) + " times");
  }
  if (part.size() * static_cast<std::size_t>(repeat) + bytes.size() > kMostBytes)
    r.fail("a message of more than " + std::to_string(kMostBytes) + " bytes");
  for (int i = 0; i < repeat; ++i) bytes.insert(bytes.end(), part.begin(), part.end());
}

}  // namespace

StepAction read_send_stream_bytes(JsonReader& r, const Json& j) {
  SendStreamBytesStep b;
  if (!j.is_object()) expected(r, "the bytes to send: {\"text\": S}, {\"hex\": H} or {\"parts\": [...]}", j);
  if (j.contains("parts")) {
    r.object(j, {"parts", "stream", "over_limit"});
    PathScope at(r, "parts");
    const Json& parts = j["parts"];
    if (!parts.is_array() || parts.empty()) expected(r, "an array of parts ({\"text\": S} or {\"hex\": H} each)", parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      PathScope in(r, i);
      add_part(r, parts[i], b.bytes, false);
    }
  } else {
    add_part(r, j, b.bytes, true);
  }
  if (r.optional(j, "stream", b.stream) && (b.stream < 1 || b.stream > kMostStreams)) {
    PathScope at(r, "stream");
    r.fail("a data stream is numbered 1 to " + std::to_string(kMostStreams));
  }
  r.optional(j, "over_limit", b.over_limit);
  if (b.bytes.empty()) r.fail("a message has 1 byte or more");
  if (b.bytes.size() > kStreamLimit && !b.over_limit)
    r.fail(std::to_string(b.bytes.size()) + " bytes are more than the data stream's limit of " +
           std::to_string(kStreamLimit) + ", which the phone's engine keeps to; with \"over_limit\": true they go out "
           "as a sender that does not keep to it would send them");
  return b;
}

long long ScriptPlayer::run(const Step& s, const SendStreamBytesStep& b) {
  const Handle<RtcEngine> engine = RtcEngine::get(app_);
  if (!engine) throw FileError(s.place + ": the phone has no RTC engine (no cast was started on it)");
  if (engine->channel_state() != RtcEngine::ChannelState::joined)
    throw FileError(s.place + ": the phone's RTC engine is not in a channel" +
                    (engine->channel_state() == RtcEngine::ChannelState::joining ? " yet (it is joining)" : ""));
  int stream = b.stream;
  if (stream > engine->data_streams())
    throw FileError(s.place + ": the phone's RTC engine has no data stream " + std::to_string(stream) + " (it has " +
                    std::to_string(engine->data_streams()) + ")");
  if (stream == 0) stream = engine->data_streams();
  if (stream == 0) {
    stream = engine->create_data_stream(true, true);
    if (stream <= 0) throw FileError(s.place + ": the phone's RTC engine made no data stream (" + std::to_string(stream) + ")");
    app_.log().info("send_stream_bytes: the engine had no data stream; made stream " + std::to_string(stream));
  }
  const int sent = b.over_limit ? engine->send_stream_message_past_limit(stream, b.bytes)
                                : engine->send_stream_message(stream, b.bytes);
  if (sent < 0)
    throw FileError(s.place + ": the phone's RTC engine did not send the message (error " + std::to_string(sent) +
                    "; the log says why)");
  app_.log().info("send_stream_bytes: " + std::to_string(b.bytes.size()) + " bytes sent on data stream " +
                  std::to_string(stream));
  return 0;
}

}  // namespace platform
