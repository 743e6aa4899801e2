#pragma once
// SHA-256 (FIPS 180-4), for the WebRTC backend's room ids (room_id.h): no library the platform
// links has it, and the room id needs nothing else of one.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::webrtc {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace platform::webrtc
