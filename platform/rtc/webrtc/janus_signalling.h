#pragma once
// The member's side of the Janus protocol (the WebSocket API and its VideoRoom plugin), as a
// state machine that knows no sockets and no media: it is given the server's messages as text
// and the time, and gives back the requests to send (JSON text, each with its transaction) and
// events. SDP offers and answers pass through it as opaque strings. docs/rtc.md ("The WebRTC
// backend") says what maps to what.
//
// A join: create a session, attach the publishing handle, create the room (the server's "room
// exists", error 427, is fine), join it as a publisher with our id and the member's info as its
// display. The "joined" event is the join's success; the member then publishes (OfferNeeded,
// publish) and subscribes, on a second handle, to every other publisher's feed, one negotiation
// at a time (SubscriptionOffer, answer_subscription), the server's own offers ("updated") too.
// Not thread-safe: one thread (the backend's) uses it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/rtc/rtc_types.h"

namespace platform::webrtc {

struct JoinParams {
  std::uint64_t room = 0;          // room_id(app id, channel)
  std::string channel;             // the room's description on the server
  std::uint32_t uid = 0;           // 0: one of our choosing, another on a clash
  std::string info;                // the member's info, its VideoRoom display (UTF-8)
  std::string pin;                 // the room's PIN; empty for none
};

struct SignallingOptions {
  // Below any session timeout a server is configured with (Janus's own default is 60 s).
  double keepalive_period = 2.0;
  // How long a publisher's leaving waits for its bye, which travels another way (its data
  // channel) and may come after the server's word; then it is "dropped".
  double bye_grace = 1.0;
  // A join whose request is not answered within this fails.
  double answer_timeout = 10.0;
  // Ids tried when the app asked for 0 and each clashes.
  int id_attempts = 5;
  // Publishers a room created here takes.
  int max_publishers = 16;
  // Ids for a join that asked for 0 (never 0 itself); by default std::random_device.
  std::function<std::uint32_t()> random_id;
};

// The outcome of the join.
struct SigJoined {
  std::uint32_t uid = 0;
};
struct SigJoinFailed {
  std::string reason;
};
// Another member publishes: it is in the channel with its info (its display).
struct SigPublisherArrived {
  std::uint32_t uid = 0;
  std::string info;
};
// Once per arrived member.
struct SigUserOffline {
  std::uint32_t uid = 0;
  RtcOfflineReason reason = RtcOfflineReason::dropped;
};
// Make the publishing offer (video, audio, a data channel) and give it to publish().
struct SigOfferNeeded {};
struct SigPublisherAnswer {
  std::string sdp;
};
// The subscription's offer, the server's: set it, answer with answer_subscription().
struct SigSubscriptionOffer {
  std::string sdp;
  std::vector<std::uint32_t> feeds;  // the members it carries
};
enum class Connection { publisher, subscriber };
struct SigRemoteCandidate {
  Connection connection = Connection::publisher;
  std::string mid;
  int mline = 0;
  std::string candidate;  // empty: the server has no more
};
// After the join: the session is gone (timed out, the room destroyed, the connection lost).
struct SigDisconnected {
  std::string reason;
};
using SignallingEvent = std::variant<SigJoined, SigJoinFailed, SigPublisherArrived, SigUserOffline, SigOfferNeeded,
                                     SigPublisherAnswer, SigSubscriptionOffer, SigRemoteCandidate, SigDisconnected>;

struct SignallingOutput {
  std::vector<std::string> requests;  // WebSocket text messages, in order
  std::vector<SignallingEvent> events;
  std::vector<std::string> warnings;  // log lines, one a bad message; never with the PIN
};

class JanusSignalling {
 public:
  explicit JanusSignalling(SignallingOptions options = {});

  // Starts the join (the WebSocket is open); `now` is the clock tick() is given.
  void join(JoinParams params, double now);
  void on_message(std::string_view text);
  void tick(double now);
  // The offer to publish with (after SigOfferNeeded).
  void publish(std::string offer_sdp);
  // The answer to the last SigSubscriptionOffer.
  void answer_subscription(std::string answer_sdp);
  // A local ICE candidate (empty `candidate`: gathering is done).
  void trickle(Connection connection, std::string mid, int mline, std::string candidate);
  // A member's bye came in band.
  void bye_seen(std::uint32_t uid);
  // Leaves the room and ends the session; nothing more is given after.
  void leave();
  // The WebSocket closed or could not open.
  void connection_lost(std::string reason);

  bool joined() const { return state_ == State::joined; }
  std::uint32_t uid() const { return uid_; }
  SignallingOutput take();

 private:
  enum class State { idle, joining, joined, done };
  enum class Purpose { session, attach_publisher, attach_subscriber, create_room, join, publish, subscribe, start, other };
  struct Pending {
    Purpose purpose;
    double sent;
  };
  struct Member {
    std::string info;
    bool bye = false;
    std::optional<double> gone_at;  // waiting for a late bye
  };

  std::string send(nlohmann::json request, Purpose purpose);
  std::string send_message(std::uint64_t handle, nlohmann::json body, Purpose purpose, const nlohmann::json* jsep = nullptr);
  void join_room();
  void fail(std::string reason);
  void disconnect(std::string reason);
  void on_success(const nlohmann::json& m, const Pending* pending);
  void on_error(const nlohmann::json& m, const Pending* pending);
  void on_event(const nlohmann::json& m, const Pending* pending);
  void on_publisher_event(const nlohmann::json& data, const nlohmann::json* jsep, const Pending* pending);
  void on_subscriber_event(const nlohmann::json& data, const nlohmann::json* jsep, const Pending* pending);
  void on_plugin_error(const nlohmann::json& data, const Pending* pending);
  void arrivals(const nlohmann::json& publishers);
  void gone(std::uint32_t uid);
  void offline(std::uint32_t uid, RtcOfflineReason reason);
  void subscribe_more();
  void warn(std::string text);

  SignallingOptions options_;
  State state_ = State::idle;
  JoinParams params_;
  std::uint32_t uid_ = 0;
  int attempts_ = 0;
  double now_ = 0.0;
  double last_keepalive_ = 0.0;
  std::uint64_t session_ = 0;
  std::uint64_t publisher_ = 0;
  std::uint64_t subscriber_ = 0;
  std::uint64_t private_id_ = 0;
  std::uint64_t next_transaction_ = 1;
  std::map<std::string, Pending> pending_;
  std::map<std::uint32_t, Member> members_;
  // Feeds wanted and not yet in a negotiation; those the subscription carries.
  std::set<std::uint32_t> to_subscribe_;
  std::set<std::uint32_t> subscribed_;
  bool negotiating_ = false;
  bool attaching_subscriber_ = false;
  bool subscriber_joined_ = false;
  bool awaiting_answer_ = false;
  SignallingOutput out_;
};

}  // namespace platform::webrtc
