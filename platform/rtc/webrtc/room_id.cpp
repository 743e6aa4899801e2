/*
 * Turns an app id and a channel name into the nonzero 53-bit number of their room.
 */
#include "platform/rtc/webrtc/room_id.h"

#include <string>

#include "platform/rtc/webrtc/sha256.h"

namespace platform::webrtc {

std::uint64_t room_id(std::string_view app_id, std::string_view channel) {
  std::string bytes(app_id);
  bytes += '\n';
  bytes += channel;
  const auto digest = sha256(bytes);
  std::uint64_t id = 0;
  // Shifting before each OR leaves digest[0] as the highest byte.
  for (int i = 0; i < 8; ++i) id = id << 8 | digest[i];
  id &= kRoomIdMask;
  return id == 0 ? 1 : id;
}

}  // namespace platform::webrtc
