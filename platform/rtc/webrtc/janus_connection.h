#pragma once
// The signalling connection of the WebRTC backend: one WebSocket to the Janus server (libsoup 3,
// the "janus-protocol" subprotocol) carrying one JanusSignalling. It owns a GLib main context run
// on a thread of its own; the WebSocket, the protocol's state machine and its keepalives live on
// that thread alone. Its events (and the protocol's warnings) come out through a thread-safe
// queue; the calls that feed the protocol (publish, answers, candidates, byes) are handed to the
// thread. docs/rtc.md ("The signalling connection") describes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtc/webrtc/janus_signalling.h"

namespace platform::webrtc {

struct ConnectionOptions {
  SignallingOptions signalling;
  // How often the protocol is ticked (its keepalives, its answer timeout, late byes), seconds.
  double tick_period = 0.1;
  // How long a close waits for the server to close the WebSocket in turn, seconds.
  double close_grace = 0.5;
};

// What the connection gives out: a protocol event, or a log line (a bad message, a WebSocket
// fault; never with the PIN).
struct ConnectionItem {
  std::optional<SignallingEvent> event;
  std::string warning;
};

class JanusConnection {
 public:
  // Connects to `url` (ws:// or wss://) and joins with `params`. A connection that cannot be
  // made gives SigJoinFailed with the reason. `notify`, when given, is called on the
  // connection's thread after items were queued: it may only post somewhere (e.g. wake an inbox).
  JanusConnection(std::string url, JoinParams params, ConnectionOptions options = {},
                  std::function<void()> notify = {});
  // close()
  ~JanusConnection();
  JanusConnection(const JanusConnection&) = delete;
  JanusConnection& operator=(const JanusConnection&) = delete;

  // Leaves the room, closes the WebSocket (waiting at most close_grace for the server) and joins
  // the thread. Nothing is queued after; idempotent.
  void close();

  // What has come since the last take, in order; never blocks.
  std::vector<ConnectionItem> take();
  // The next item, waiting at most `timeout`; empty when none came.
  std::optional<ConnectionItem> wait(std::chrono::milliseconds timeout);

  // Handed to the protocol on the connection's thread (see JanusSignalling).
  void publish(std::string offer_sdp);
  void answer_subscription(std::string answer_sdp);
  void trickle(Connection connection, std::string mid, int mline, std::string candidate);
  void bye_seen(std::uint32_t uid);

  struct State;  // the thread's own

 private:
  void post(std::function<void(JanusSignalling&)> call);

  State* state_ = nullptr;
  std::thread thread_;
};

}  // namespace platform::webrtc
