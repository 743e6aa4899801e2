#pragma once
// The members' own messages on their data channels (docs/rtc.md, "In-band messages"). Every
// member publishes one reliable, ordered data channel; the server relays what it sends to every
// member whose subscription to it has its data channel open, and drops what it sends before.
// Three frames travel on it, each a kind byte and fields in network byte order:
//
//   data   'D'  to (4 bytes, 0 = everyone)  stream id (1 byte, 1 to 5)  payload (1 to 16378 bytes)
//   ready  'R'  to (4 bytes, not 0)         seen (1 byte, 0 or 1)
//   bye    'B'
//
// "ready" tells member `to` that the sender's subscription to it is open (it receives what `to`
// sends); `seen` says the sender has had `to`'s own ready, so that everything the sender sends
// from this frame on reaches `to` whole. "bye" is a clean leave, sent before the sender leaves.
//
// PeerLinks keeps each other member's side of this: what is sent before that member can receive
// it waits in its pending buffer (at most kPendingMessages messages), and goes to it alone, in
// order, once its ready comes; what it sends before its `seen` ready is dropped here, as that
// will come again. Not thread-safe: one thread (the backend's) uses it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rtc/rtc_inbox.h"

namespace platform::webrtc {

// The largest frame every WebRTC stack takes in one message. The engine's senders keep to 1024
// bytes a message; the frame carries more so that a sender that does not keep to it (the runner's
// raw-bytes step) reaches the receiver, as on the in-process service.
constexpr std::size_t kMaxFrame = 16384;
constexpr std::size_t kDataHeader = 6;
constexpr std::size_t kMaxPayload = kMaxFrame - kDataHeader;
constexpr int kMaxStreamId = 5;
// Messages kept for one member until its ready comes: a trial saw the ready within a second of
// the arrival, when a cast sends a few dozen stroke messages a second.
constexpr std::size_t kPendingMessages = 256;

struct Frame {
  enum class Kind { data, ready, bye };
  Kind kind = Kind::data;
  std::uint32_t to = 0;
  int stream_id = 0;
  bool seen = false;
  std::vector<std::uint8_t> payload;
};

// Throw std::invalid_argument for a stream id or a payload outside the ranges above.
std::vector<std::uint8_t> data_frame(std::uint32_t to, int stream_id, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> ready_frame(std::uint32_t to, bool seen);
std::vector<std::uint8_t> bye_frame();
// The frame, or nothing with the reason in `why` ("a data frame of 4 bytes is shorter than its
// header of 6 bytes").
std::optional<Frame> parse_frame(std::span<const std::uint8_t> bytes, std::string& why);

struct InBandOutput {
  // To send on this member's data channel, in this order.
  std::vector<std::vector<std::uint8_t>> frames;
  // For this member's inbox.
  std::vector<RtcStreamMessage> messages;
  // Members whose data now reaches this member (its subscription to them is open): each once,
  // when the member should see them join.
  std::vector<std::uint32_t> arrived;
  // Members that said bye.
  std::vector<std::uint32_t> byes;
  // Lines for the log (warnings), each once.
  std::vector<std::string> warnings;
};

class PeerLinks {
 public:
  explicit PeerLinks(std::uint32_t self, std::size_t pending_bound = kPendingMessages);

  // A member is in the channel (its publisher arrived): what is sent from now on is kept for it
  // until its ready. Again for a known member: nothing.
  void add(std::uint32_t uid);
  // The member is gone: its buffer is dropped. True when it had arrived (see InBandOutput::arrived).
  bool remove(std::uint32_t uid);
  // This member's subscription to `uid` has its data channel open.
  void subscription_open(std::uint32_t uid);
  // A data-stream message to every other member.
  void send(int stream_id, std::span<const std::uint8_t> payload);
  // A frame that came on `from`'s data channel.
  void receive(std::uint32_t from, std::span<const std::uint8_t> bytes);
  // The clean leave's frame; nothing is sent after it.
  void bye();

  // Members that will get what is sent now only later, from their buffer.
  std::size_t pending(std::uint32_t uid) const;
  InBandOutput take();

 private:
  struct Peer {
    bool open = false;        // our subscription to it is open: it arrived
    bool ready = false;       // its ready came: it receives what we send
    bool told_seen = false;   // we sent it a ready with seen
    bool accepting = false;   // its ready with seen came: what it sends now is whole
    bool overflow_logged = false;
    std::deque<std::vector<std::uint8_t>> pending;  // data frames addressed to it
  };
  void open(std::uint32_t uid, Peer& peer);

  std::uint32_t self_;
  std::size_t bound_;
  bool left_ = false;
  std::map<std::uint32_t, Peer> peers_;
  InBandOutput out_;
};

}  // namespace platform::webrtc
