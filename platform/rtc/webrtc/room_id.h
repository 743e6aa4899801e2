#pragma once
// The VideoRoom room of a channel (docs/rtc.md, "The room id"): a number any VideoRoom client
// given the App ID and the channel name can compute, so that every device of a project meets in
// one room per channel, and from which the App ID cannot be read back: the App ID itself never
// reaches the server.
//
//   room = the first 8 bytes of SHA-256(App ID, one line feed byte 0x0A, channel name), read as a
//          big-endian number, masked to its low 53 bits (JSON numbers stay exact); 1 if that is 0.
//
// Both are taken as the bytes they are (UTF-8). A channel name has no line feed, so no two pairs
// give the same bytes.

#include <cstdint>
#include <string_view>

namespace platform::webrtc {

constexpr std::uint64_t kRoomIdMask = (std::uint64_t{1} << 53) - 1;

std::uint64_t room_id(std::string_view app_id, std::string_view channel);

}  // namespace platform::webrtc
