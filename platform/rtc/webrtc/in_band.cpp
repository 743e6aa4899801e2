/*
 * Encodes and parses the small binary frames channel members exchange, and runs a handshake per
 * member that keeps early messages from arriving twice or, up to a bound, from getting lost.
 * Nothing here does I/O: calls update the peer table and gather frames, arrivals, byes, messages
 * and warnings in one output, which take() hands over. The frames must go out in the order they
 * were queued, since a ready frame has to precede the buffered messages behind it. A member's
 * frames count only after add(), and bye() ends all sending.
 */
#include "platform/rtc/webrtc/in_band.h"

#include <stdexcept>
#include <utility>

namespace platform::webrtc {

namespace {
// Highest byte first: 258 is written as 0, 0, 1, 2.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// The caller makes sure that four bytes exist from `at`. Each byte is widened before its shift, as
// 128 or more shifted by 24 would reach the sign bit of an int.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::string bytes_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
}  // namespace

// A `to` of 0 addresses every member, any other value just that one.
std::vector<std::uint8_t> data_frame(std::uint32_t to, int stream_id, std::span<const std::uint8_t> payload) {
  if (stream_id < 1 || stream_id > kMaxStreamId)
    throw std::invalid_argument("there is no data stream " + std::to_string(stream_id) + " (1 to 5)");
  if (payload.empty() || payload.size() > kMaxPayload)
    throw std::invalid_argument("a data frame carries 1 to " + std::to_string(kMaxPayload) + " bytes, not " +
                                std::to_string(payload.size()));
  std::vector<std::uint8_t> out{'D'};
  out.reserve(kDataHeader + payload.size());
  put32(out, to);
  out.push_back(static_cast<std::uint8_t>(stream_id));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// `seen` says that the receiver's own ready frame has reached us; from then on it accepts our
// data.
std::vector<std::uint8_t> ready_frame(std::uint32_t to, bool seen) {
  std::vector<std::uint8_t> out{'R'};
  put32(out, to);
  out.push_back(seen ? 1 : 0);
  return out;
}

std::vector<std::uint8_t> bye_frame() { return {'B'}; }

// `why` is written only on failure. The payload is copied, so the result outlives the bytes it was
// read from.
std::optional<Frame> parse_frame(std::span<const std::uint8_t> b, std::string& why) {
  if (b.empty()) {
    why = "an empty frame";
    return std::nullopt;
  }
  if (b.size() > kMaxFrame) {
    why = "a frame of " + bytes_text(b.size()) + " is longer than " + bytes_text(kMaxFrame);
    return std::nullopt;
  }
  Frame f;
  switch (b[0]) {
    case 'D':
      // A bare header is refused too, since data_frame never makes an empty payload.
      if (b.size() <= kDataHeader) {
        why = "a data frame of " + bytes_text(b.size()) + " carries no payload after its header of " +
              bytes_text(kDataHeader);
        return std::nullopt;
      }
      f.kind = Frame::Kind::data;
      f.to = get32(b, 1);
      f.stream_id = b[5];
      if (f.stream_id < 1 || f.stream_id > kMaxStreamId) {
        why = "a data frame for stream " + std::to_string(f.stream_id) + " (streams are 1 to 5)";
        return std::nullopt;
      }
      f.payload.assign(b.begin() + kDataHeader, b.end());
      return f;
    case 'R':
      if (b.size() != 6) {
        why = "a ready frame of " + bytes_text(b.size()) + " (it has 6)";
        return std::nullopt;
      }
      f.kind = Frame::Kind::ready;
      f.to = get32(b, 1);
      // Ready frames concern one pair of members, so the 0 that means everyone in a data frame is
      // an error here.
      if (f.to == 0 || b[5] > 1) {
        why = f.to == 0 ? "a ready frame for no member (0)" : "a ready frame whose seen byte is " + std::to_string(b[5]);
        return std::nullopt;
      }
      f.seen = b[5] == 1;
      return f;
    case 'B':
      if (b.size() != 1) {
        why = "a bye frame of " + bytes_text(b.size()) + " (it has 1)";
        return std::nullopt;
      }
      f.kind = Frame::Kind::bye;
      return f;
    default:
      why = "a frame of unknown kind " + std::to_string(b[0]);
      return std::nullopt;
  }
}

PeerLinks::PeerLinks(std::uint32_t self, std::size_t pending_bound) : self_(self), bound_(pending_bound) {}

// Adding a member again keeps its handshake state and its waiting messages.
void PeerLinks::add(std::uint32_t uid) {
  if (uid != self_) peers_.try_emplace(uid);
}

// True only if the member had been reported as arrived, so a caller can pair each departure with
// an arrival. Its waiting messages go with it.
bool PeerLinks::remove(std::uint32_t uid) {
  const auto it = peers_.find(uid);
  if (it == peers_.end()) return false;
  const bool arrived = it->second.open;
  peers_.erase(it);
  return arrived;
}

// Reports the arrival once, whichever comes first: our subscription opening or a frame from the
// member. The arrival is reported even after bye(), but no ready frame is sent then.
void PeerLinks::open(std::uint32_t uid, Peer& peer) {
  if (peer.open) return;
  peer.open = true;
  out_.arrived.push_back(uid);
  if (!left_) out_.frames.push_back(ready_frame(uid, peer.ready));
  if (peer.ready) peer.told_seen = true;
}

void PeerLinks::subscription_open(std::uint32_t uid) {
  const auto it = peers_.find(uid);
  if (it == peers_.end()) {
    out_.warnings.push_back("RTC: a data channel opened for user " + std::to_string(uid) +
                            ", who is not in the channel; ignored");
    return;
  }
  open(uid, it->second);
}

// Sends one frame to everyone and keeps an addressed copy for each member that is not ready, which
// ignores the general one. An invalid stream or payload throws from the first data_frame, before
// anything is queued.
void PeerLinks::send(int stream_id, std::span<const std::uint8_t> payload) {
  if (left_) return;
  out_.frames.push_back(data_frame(0, stream_id, payload));
  for (auto& [uid, peer] : peers_) {
    if (peer.ready) continue;
    // The newest messages are the ones lost: with a bound of 2, a third is not kept for this
    // member. The warning comes once, until the member is ready.
    if (peer.pending.size() >= bound_) {
      if (!peer.overflow_logged)
        out_.warnings.push_back("RTC: user " + std::to_string(uid) + " is not ready for messages yet and " +
                                std::to_string(bound_) + " wait for it already; later ones are not kept for it");
      peer.overflow_logged = true;
      continue;
    }
    peer.pending.push_back(data_frame(uid, stream_id, payload));
  }
}

void PeerLinks::receive(std::uint32_t from, std::span<const std::uint8_t> bytes) {
  const auto it = peers_.find(from);
  if (it == peers_.end()) {
    out_.warnings.push_back("RTC: a frame from user " + std::to_string(from) + ", who is not in the channel; dropped");
    return;
  }
  std::string why;
  auto frame = parse_frame(bytes, why);
  if (!frame) {
    out_.warnings.push_back("RTC: a malformed frame from user " + std::to_string(from) + " is dropped: " + why);
    return;
  }
  Peer& peer = it->second;
  if (frame->kind == Frame::Kind::ready) {
    if (frame->to != self_) return;
    // Must come before the return below: a member that was ready first with `seen` unset sends a
    // second ready frame just to set it.
    if (frame->seen) peer.accepting = true;
    if (peer.ready) return;
    peer.ready = true;
    peer.overflow_logged = false;
    if (!peer.open) {
      open(from, peer);  // which tells it seen
    } else if (!peer.told_seen && !left_) {
      peer.told_seen = true;
      out_.frames.push_back(ready_frame(from, true));
    }
    // Queued after the ready frame that says seen, so the member is already accepting when these
    // arrive.
    if (!left_)
      for (auto& f : peer.pending) out_.frames.push_back(std::move(f));
    peer.pending.clear();
    return;
  }
  // Whatever comes from it shows that our subscription to it is open.
  open(from, peer);
  if (frame->kind == Frame::Kind::bye) {
    // The member stays in the table until remove() is called.
    out_.byes.push_back(from);
    return;
  }
  if (frame->to != 0 && frame->to != self_) return;
  // Sent before it knew we receive it: it comes again from its buffer for us.
  if (!peer.accepting) return;
  out_.messages.push_back(RtcStreamMessage{from, frame->stream_id, std::move(frame->payload)});
}

// Frames queued earlier still go out ahead of the bye; messages waiting for members that are not
// ready are given up.
void PeerLinks::bye() {
  if (left_) return;
  left_ = true;
  out_.frames.push_back(bye_frame());
  for (auto& [uid, peer] : peers_) peer.pending.clear();
}

std::size_t PeerLinks::pending(std::uint32_t uid) const {
  const auto it = peers_.find(uid);
  return it == peers_.end() ? 0 : it->second.pending.size();
}

// Leaves an empty output behind, so each event is handed over once; the peers' state is untouched.
InBandOutput PeerLinks::take() { return std::exchange(out_, {}); }

}  // namespace platform::webrtc
