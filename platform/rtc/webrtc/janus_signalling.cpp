/*
 * Speaks the client's side of the Janus VideoRoom protocol as a state machine without I/O or
 * clock: calls, server texts and ticks go in, and requests, events and warnings gather in out_
 * until take(). A join is a chain in which each answer sends the next request: create the session,
 * attach the publisher handle, create the room, join it. Every request is kept in pending_ under
 * its transaction with its purpose, by which on_message and its handlers know what an answer is
 * for. Publishers that arrive wait in to_subscribe_, and subscribe_more() asks for them in batches
 * on one subscriber handle, one negotiation at a time. The state ends in `done`, which nothing
 * leaves.
 */
#include "platform/rtc/webrtc/janus_signalling.h"

#include <random>
#include <utility>

namespace platform::webrtc {

using nlohmann::json;

namespace {
constexpr const char* kPlugin = "janus.plugin.videoroom";
// The VideoRoom plugin's error codes that a join answers.
constexpr int kNoSuchRoom = 426;
constexpr int kRoomExists = 427;
constexpr int kUnauthorized = 433;
constexpr int kIdExists = 436;

// The pointer goes into `j` and lives no longer than it. A value that is no object gives null,
// like a missing key, so callers can chain lookups without checking types.
const json* field(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
std::optional<std::uint64_t> unsigned_field(const json& j, const char* key) {
  const json* f = field(j, key);
  // The parser marks integers without a sign as unsigned, so 5 passes, while -5, 5.0 and "5" give
  // nothing.
  if (!f || !f->is_number_unsigned()) return std::nullopt;
  return f->get<std::uint64_t>();
}
std::optional<std::string> string_field(const json& j, const char* key) {
  const json* f = field(j, key);
  if (!f || !f->is_string()) return std::nullopt;
  return f->get<std::string>();
}
// What the server's message says, for the log: its kind, never its whole text.
std::string kind_of(const json& m) {
  // A join's answer gives "event 'joined'"; a message without a plugin part gives just its kind,
  // such as "ack".
  std::string kind = string_field(m, "janus").value_or("?");
  if (const json* data = field(m, "plugindata")) {
    if (const json* d = field(*data, "data"))
      if (auto v = string_field(*d, "videoroom")) kind += " '" + *v + "'";
  }
  return kind;
}
}  // namespace

JanusSignalling::JanusSignalling(SignallingOptions options) : options_(std::move(options)) {
  if (!options_.random_id) {
    // Shared because std::function needs a copyable callable and std::random_device cannot be
    // copied. 0 is drawn again, since in JoinParams it asks for an id to be drawn.
    auto random = std::make_shared<std::random_device>();
    options_.random_id = [random] {
      std::uint32_t id = 0;
      while (id == 0) id = (*random)();
      return id;
    };
  }
}

SignallingOutput JanusSignalling::take() { return std::exchange(out_, {}); }

void JanusSignalling::warn(std::string text) { out_.warnings.push_back(std::move(text)); }

// Numbers the request (a counter at 7 gives "t7"), adds the session once there is one, and
// remembers the purpose for the answer. It does not look at state_, so fail() and leave() can
// still send a "destroy".
std::string JanusSignalling::send(json request, Purpose purpose) {
  const std::string transaction = "t" + std::to_string(next_transaction_++);
  request["transaction"] = transaction;
  if (session_ != 0 && !request.contains("session_id")) request["session_id"] = session_;
  out_.requests.push_back(request.dump());
  // now_ is the time of the last tick or of the join, so the answer timeout is as exact as the
  // ticks are frequent.
  pending_[transaction] = {purpose, now_};
  return transaction;
}

// A request to the plugin behind `handle`. `jsep` carries an SDP offer or answer beside the body
// and is left out when null.
std::string JanusSignalling::send_message(std::uint64_t handle, json body, Purpose purpose, const json* jsep) {
  json request = {{"janus", "message"}, {"handle_id", handle}, {"body", std::move(body)}};
  if (jsep) request["jsep"] = *jsep;
  return send(std::move(request), purpose);
}

void JanusSignalling::join(JoinParams params, double now) {
  if (state_ != State::idle) {
    warn("RTC: a second join on one signalling session is ignored");
    return;
  }
  now_ = now;
  last_keepalive_ = now;
  params_ = std::move(params);
  state_ = State::joining;
  // Its display is JSON text: the info must be UTF-8, and is refused here rather than altered.
  try {
    (void)json(params_.info).dump();
    (void)json(params_.channel).dump();
    (void)json(params_.pin).dump();
  } catch (const json::exception&) {
    fail("the member's info, the channel or the PIN is not UTF-8 text");
    return;
  }
  // A uid of 0 asks for a drawn one, which on_plugin_error may replace if it is taken.
  uid_ = params_.uid != 0 ? params_.uid : options_.random_id();
  attempts_ = 1;
  // The first link of the chain; on_success sends the next ones.
  send({{"janus", "create"}}, Purpose::session);
}

// Called when the room was created, when it existed already, and again with a new uid_ when the
// last one was taken.
void JanusSignalling::join_room() {
  json body = {{"request", "join"}, {"ptype", "publisher"}, {"room", params_.room}, {"id", uid_}};
  if (!params_.info.empty()) body["display"] = params_.info;
  if (!params_.pin.empty()) body["pin"] = params_.pin;
  send_message(publisher_, std::move(body), Purpose::join);
}

void JanusSignalling::fail(std::string reason) {
  out_.events.push_back(SigJoinFailed{std::move(reason)});
  // Without a session there is nothing to destroy: the "create" was not answered, or
  // connection_lost() has cleared it.
  if (session_ != 0) send({{"janus", "destroy"}}, Purpose::other);
  state_ = State::done;
}

void JanusSignalling::disconnect(std::string reason) {
  // The ids are copied first because offline() erases from members_. Each member's offline event
  // comes before the disconnection.
  std::vector<std::uint32_t> all;
  for (const auto& [uid, m] : members_) all.push_back(uid);
  for (auto uid : all) offline(uid, RtcOfflineReason::dropped);
  out_.events.push_back(SigDisconnected{std::move(reason)});
  state_ = State::done;
}

// Before a join or after the end this reports nothing, so a socket that closes after a failed join
// gives no second event.
void JanusSignalling::connection_lost(std::string reason) {
  session_ = 0;  // nothing more can be sent on it
  if (state_ == State::joining)
    fail("the connection to the server failed: " + reason);
  else if (state_ == State::joined)
    disconnect("the connection to the server was lost: " + reason);
}

// Makes requests but no events. The plugin's "leave" goes before "destroy", which ends the session
// it needs. From `idle` too the state becomes `done`, and a later join is refused.
void JanusSignalling::leave() {
  if (state_ == State::joining || state_ == State::joined) {
    if (publisher_ != 0 && state_ == State::joined) send_message(publisher_, {{"request", "leave"}}, Purpose::other);
    if (session_ != 0) send({{"janus", "destroy"}}, Purpose::other);
  }
  state_ = State::done;
}

void JanusSignalling::tick(double now) {
  now_ = now;
  if (state_ == State::done || state_ == State::idle) return;
  // The timeout counts for each step, not for the whole join: an answer removes its entry, and the
  // next request starts with its own time.
  if (state_ == State::joining)
    for (const auto& [transaction, p] : pending_)
      if (p.purpose != Purpose::other && now - p.sent >= options_.answer_timeout) {
        // fail() may add to pending_, which is being walked here, so the loop must be left right
        // after it.
        fail("the server did not answer within " + std::to_string(static_cast<int>(options_.answer_timeout)) + " s");
        return;
      }
  // Other requests do not put the keepalive off; it goes by its own period alone.
  if (session_ != 0 && now - last_keepalive_ >= options_.keepalive_period) {
    last_keepalive_ = now;
    send({{"janus", "keepalive"}}, Purpose::other);
  }
  // Members that went without a bye and whose grace is over. With a grace of 2 s, one gone at 10 s
  // is dropped by the first tick at or after 12 s. They are collected first, as offline() erases
  // from the map.
  std::vector<std::uint32_t> dropped;
  for (const auto& [uid, m] : members_)
    if (m.gone_at && now - *m.gone_at >= options_.bye_grace) dropped.push_back(uid);
  for (auto uid : dropped) offline(uid, RtcOfflineReason::dropped);
}

void JanusSignalling::publish(std::string offer_sdp) {
  if (state_ != State::joined) {
    warn("RTC: an offer to publish while not in a room is not sent");
    return;
  }
  const json jsep = {{"type", "offer"}, {"sdp", std::move(offer_sdp)}};
  // The server's SDP answer comes back in an event marked "configured", which on_publisher_event
  // turns into SigPublisherAnswer.
  send_message(publisher_, {{"request", "publish"}}, Purpose::publish, &jsep);
}

void JanusSignalling::answer_subscription(std::string answer_sdp) {
  if (state_ != State::joined || !awaiting_answer_) {
    warn("RTC: an answer with no subscription offer to answer is not sent");
    return;
  }
  // One answer for each offer. negotiating_ stays set until the server replies to "start", which
  // holds back the next batch of subscriptions.
  awaiting_answer_ = false;
  const json jsep = {{"type", "answer"}, {"sdp", std::move(answer_sdp)}};
  send_message(subscriber_, {{"request", "start"}}, Purpose::start, &jsep);
}

void JanusSignalling::trickle(Connection connection, std::string mid, int mline, std::string candidate) {
  const std::uint64_t handle = connection == Connection::publisher ? publisher_ : subscriber_;
  // Candidates for a handle that does not exist, or outside a room, are dropped without a warning.
  if (state_ != State::joined || handle == 0) return;
  // An empty candidate says that there are no more, which Janus takes as "completed".
  json c = candidate.empty() ? json{{"completed", true}}
                             : json{{"sdpMid", std::move(mid)}, {"sdpMLineIndex", mline}, {"candidate", std::move(candidate)}};
  send({{"janus", "trickle"}, {"handle_id", handle}, {"candidate", std::move(c)}}, Purpose::other);
}

// The bye and the server's notice come on different connections, in either order. A bye that is
// first is remembered for gone(); one that comes after the notice ends the grace at once. For a
// member already offline it does nothing.
void JanusSignalling::bye_seen(std::uint32_t uid) {
  const auto it = members_.find(uid);
  if (it == members_.end()) return;
  it->second.bye = true;
  if (it->second.gone_at) offline(uid, RtcOfflineReason::quit);
}

void JanusSignalling::on_message(std::string_view text) {
  // After the end, late answers (to "destroy", for instance) are ignored without a warning.
  if (state_ == State::idle || state_ == State::done) return;
  json m;
  try {
    m = json::parse(text);
  } catch (const json::parse_error& e) {
    warn(std::string("RTC: a server message that is not JSON is dropped (") + e.what() + ")");
    return;
  }
  const auto janus = string_field(m, "janus");
  if (!janus) {
    warn("RTC: a server message without its 'janus' kind is dropped");
    return;
  }
  if (session_ != 0) {
    // A message that names no session passes; one that names another is dropped.
    const auto session = unsigned_field(m, "session_id");
    if (session && *session != session_) {
      warn("RTC: a server message (" + kind_of(m) + ") for another session is dropped");
      return;
    }
  }
  const Pending* pending = nullptr;
  Pending found{};
  if (const auto transaction = string_field(m, "transaction")) {
    const auto it = pending_.find(*transaction);
    if (it != pending_.end()) {
      // Copied, because the entry may be erased below. The handlers get a pointer to this local,
      // good for this call only.
      found = it->second;
      pending = &found;
      // An ack says an event follows (a keepalive's ack is its whole answer).
      if (*janus != "ack" || found.purpose == Purpose::other) pending_.erase(it);
    }
  }
  // A JSON error thrown in a handler costs this message, and the session goes on.
  try {
    if (*janus == "ack") {
      // An expected ack needs nothing more: its entry stays, so the timeout still covers the event
      // to come.
      if (!pending) warn("RTC: an unexpected server message (ack) is dropped");
    } else if (*janus == "success") {
      on_success(m, pending);
    } else if (*janus == "error") {
      on_error(m, pending);
    } else if (*janus == "event") {
      on_event(m, pending);
    } else if (*janus == "webrtcup" || *janus == "media" || *janus == "slowlink") {
      // The media layer sees its connections itself.
    } else if (*janus == "hangup" || *janus == "detached") {
      // Logged only: neither the state nor the members change. A sender other than the subscriber
      // handle, or none, is logged as the publishing connection.
      const auto sender = unsigned_field(m, "sender");
      const char* which = sender && *sender == subscriber_ ? "subscription" : "publishing";
      warn(std::string("RTC: the server closed the ") + which + " connection (" + *janus + ": " +
           string_field(m, "reason").value_or("no reason given") + ")");
    } else if (*janus == "timeout") {
      // Janus ends a session it has not heard from for too long, which the keepalives are there to
      // prevent.
      if (state_ == State::joining)
        fail("the server's session timed out");
      else
        disconnect("the server's session timed out");
    } else if (*janus == "trickle") {
      const auto sender = unsigned_field(m, "sender");
      const json* c = field(m, "candidate");
      if (!sender || !c || (*sender != publisher_ && *sender != subscriber_)) {
        warn("RTC: an unexpected server message (trickle) is dropped");
        return;
      }
      SigRemoteCandidate rc;
      rc.connection = *sender == publisher_ ? Connection::publisher : Connection::subscriber;
      // The key's presence is enough, whatever its value. Mid and candidate then stay empty, the
      // same end mark that trickle() takes.
      if (!field(*c, "completed")) {
        rc.mid = string_field(*c, "sdpMid").value_or("");
        rc.mline = static_cast<int>(unsigned_field(*c, "sdpMLineIndex").value_or(0));
        rc.candidate = string_field(*c, "candidate").value_or("");
      }
      out_.events.push_back(std::move(rc));
    } else {
      warn("RTC: an unexpected server message (" + *janus + ") is dropped");
    }
  } catch (const json::exception& e) {
    warn("RTC: a malformed server message (" + kind_of(m) + ") is dropped (" + e.what() + ")");
  }
}

// Moves the join on: the id of the session or of a handle is stored, and the next request of the
// chain is sent.
void JanusSignalling::on_success(const json& m, const Pending* pending) {
  if (!pending) {
    warn("RTC: an unexpected server message (success) is dropped");
    return;
  }
  const json* data = field(m, "data");
  switch (pending->purpose) {
    case Purpose::session:
    case Purpose::attach_publisher:
    case Purpose::attach_subscriber: {
      const auto id = data ? unsigned_field(*data, "id") : std::nullopt;
      if (!id || *id == 0) {
        warn("RTC: a malformed server message (success) is dropped: it has no id");
        // The session and the publisher handle are needed for the join, so it fails without them.
        // The subscriber handle is attached after the join, and its lack gives a warning.
        if (pending->purpose != Purpose::attach_subscriber) fail("the server's answer had no id");
        return;
      }
      if (pending->purpose == Purpose::session) {
        session_ = *id;
        send({{"janus", "attach"}, {"plugin", kPlugin}}, Purpose::attach_publisher);
      } else if (pending->purpose == Purpose::attach_publisher) {
        publisher_ = *id;
        // Whoever joins tries to create the room. For the first member that makes it; for the
        // others the "room exists" error leads on to the same join.
        json body = {{"request", "create"},      {"room", params_.room},       {"description", params_.channel},
                     {"publishers", options_.max_publishers}, {"is_private", true}, {"audiocodec", "opus"},
                     {"videocodec", "vp8"}};
        if (!params_.pin.empty()) body["pin"] = params_.pin;
        send_message(publisher_, std::move(body), Purpose::create_room);
      } else {
        subscriber_ = *id;
        attaching_subscriber_ = false;
        // Publishers that arrived during the attach have waited in to_subscribe_ and are asked for
        // now.
        subscribe_more();
      }
      return;
    }
    default:
      break;
  }
  // A plugin's synchronous answer (the room's creation).
  const json* plugindata = field(m, "plugindata");
  const json* pdata = plugindata ? field(*plugindata, "data") : nullptr;
  if (!pdata) {
    // A plain success is the whole answer for requests such as "destroy", so those give no
    // warning.
    if (pending->purpose != Purpose::other) warn("RTC: a malformed server message (success) is dropped: no plugin data");
    return;
  }
  // The plugin reports its own errors inside a message that is a "success" for Janus.
  if (field(*pdata, "error_code")) {
    on_plugin_error(*pdata, pending);
    return;
  }
  if (pending->purpose == Purpose::create_room) {
    if (string_field(*pdata, "videoroom") == "created")
      join_room();
    else
      fail("the server did not create the room (" + kind_of(m) + ")");
  }
}

void JanusSignalling::on_error(const json& m, const Pending* pending) {
  const json* error = field(m, "error");
  const std::string reason = error ? string_field(*error, "reason").value_or("no reason given") : "no reason given";
  const auto code = error ? unsigned_field(*error, "code") : std::nullopt;
  const std::string text = reason + (code ? " (error " + std::to_string(*code) + ")" : "");
  // While joining, a refused step ends the attempt. An error to a request of purpose `other`, such
  // as a keepalive, is just logged.
  if (state_ == State::joining && pending && pending->purpose != Purpose::other) {
    fail("the server refused: " + text);
    return;
  }
  // Lets the next subscribe_more() try the attach again; the waiting members are still in
  // to_subscribe_.
  if (pending && pending->purpose == Purpose::attach_subscriber) attaching_subscriber_ = false;
  warn("RTC: the server answered with an error: " + text);
}

void JanusSignalling::on_plugin_error(const json& data, const Pending* pending) {
  const auto code = unsigned_field(data, "error_code").value_or(0);
  const std::string text = string_field(data, "error").value_or("no reason given") + " (error " + std::to_string(code) + ")";
  const Purpose purpose = pending ? pending->purpose : Purpose::other;
  if (state_ == State::joining && purpose == Purpose::create_room) {
    // No failure: another member made the room first, or it was there before.
    if (code == kRoomExists)
      join_room();
    else
      fail("the server did not create the room: " + text);
    return;
  }
  if (state_ == State::joining && purpose == Purpose::join) {
    if (code == kIdExists) {
      // An id the caller chose is not replaced; another is tried only for a drawn one.
      if (params_.uid != 0) {
        fail("the user id " + std::to_string(params_.uid) + " is taken in the channel");
      } else if (attempts_ >= options_.id_attempts) {
        fail("no free user id was found in " + std::to_string(attempts_) + " tries");
      } else {
        // With id_attempts at 3, the first refusal raises attempts_ to 2 and the second to 3; the
        // third finds 3 >= 3 and fails after three ids.
        ++attempts_;
        uid_ = options_.random_id();
        join_room();
      }
    } else if (code == kUnauthorized) {
      fail("the room's PIN was refused: " + text);
    } else if (code == kNoSuchRoom) {
      fail("the room is gone: " + text);
    } else {
      fail("the server refused the join: " + text);
    }
    return;
  }
  if (purpose == Purpose::subscribe || purpose == Purpose::start) {
    // The negotiation is over, though refused. Were the flag left set, subscribe_more() would send
    // no later batch.
    negotiating_ = false;
    warn("RTC: the server refused a subscription: " + text);
    subscribe_more();
    return;
  }
  warn("RTC: the server answered with an error: " + text);
}

void JanusSignalling::on_event(const json& m, const Pending* pending) {
  const auto sender = unsigned_field(m, "sender");
  const json* plugindata = field(m, "plugindata");
  const json* data = plugindata ? field(*plugindata, "data") : nullptr;
  if (!sender || !data || !data->is_object()) {
    warn("RTC: a malformed server message (event) is dropped: no sender or plugin data");
    return;
  }
  const json* jsep = field(m, "jsep");
  // The check for 0 keeps a sender of 0 from matching a handle that is not attached yet.
  if (*sender == publisher_ && publisher_ != 0)
    on_publisher_event(*data, jsep, pending);
  else if (*sender == subscriber_ && subscriber_ != 0)
    on_subscriber_event(*data, jsep, pending);
  else
    warn("RTC: an unexpected server message (" + kind_of(m) + ") from a handle that is not ours is dropped");
}

void JanusSignalling::on_publisher_event(const json& data, const json* jsep, const Pending* pending) {
  if (field(data, "error_code")) {
    on_plugin_error(data, pending);
    return;
  }
  const std::string kind = string_field(data, "videoroom").value_or("");
  if (kind == "joined") {
    if (state_ != State::joining) {
      warn("RTC: an unexpected server message (event 'joined') is dropped");
      return;
    }
    const auto id = unsigned_field(data, "id");
    // The other members know this one by its id, so a different one is a failure. An answer
    // without an id is accepted.
    if (id && *id != uid_) {
      fail("the server gave the id " + std::to_string(*id) + ", not the one asked for");
      return;
    }
    // Sent along when the subscriber handle joins; 0 stands for none and is left out there.
    private_id_ = unsigned_field(data, "private_id").value_or(0);
    // Set before arrivals(), whose subscribe_more() does nothing outside `joined`. SigJoined is
    // queued first, so the members already in the room are reported after it.
    state_ = State::joined;
    out_.events.push_back(SigJoined{uid_});
    out_.events.push_back(SigOfferNeeded{});
    if (const json* publishers = field(data, "publishers")) arrivals(*publishers);
    return;
  }
  if (state_ != State::joined) {
    warn("RTC: an unexpected server message (event '" + kind + "') before the join is dropped");
    return;
  }
  if (kind == "destroyed") {
    disconnect("the room was destroyed");
    return;
  }
  if (kind != "event") {
    if (kind != "talking" && kind != "stopped-talking")
      warn("RTC: an unexpected server message (event '" + kind + "') is dropped");
    return;
  }
  if (const json* publishers = field(data, "publishers")) arrivals(*publishers);
  // Both notices can come for the same member; gone() ignores the second. The text "ok" in place
  // of an id answers a request of our own and concerns no other member.
  for (const char* key : {"unpublished", "leaving"})
    if (const json* who = field(data, key)) {
      if (who->is_number_unsigned() && who->get<std::uint64_t>() <= UINT32_MAX)
        gone(static_cast<std::uint32_t>(who->get<std::uint64_t>()));
      else if (!(who->is_string() && who->get<std::string>() == "ok"))
        warn(std::string("RTC: a server message ('") + key + "' of no user id) is dropped");
    }
  // A "configured" without an SDP carries no answer and is passed over.
  if (string_field(data, "configured") == "ok" && jsep) {
    if (auto sdp = string_field(*jsep, "sdp"); sdp && string_field(*jsep, "type") == "answer")
      out_.events.push_back(SigPublisherAnswer{std::move(*sdp)});
    else
      warn("RTC: a malformed server message (the publishing answer) is dropped");
  }
}

void JanusSignalling::on_subscriber_event(const json& data, const json* jsep, const Pending* pending) {
  if (field(data, "error_code")) {
    on_plugin_error(data, pending);
    return;
  }
  if (state_ != State::joined) return;
  const std::string kind = string_field(data, "videoroom").value_or("");
  if (kind == "attached" || kind == "updated") {
    const auto sdp = jsep ? string_field(*jsep, "sdp") : std::nullopt;
    if (!sdp || string_field(*jsep, "type") != "offer") {
      // An update with nothing to negotiate.
      if (pending) negotiating_ = false;
      subscribe_more();
      return;
    }
    // Also set for an offer the server makes unasked, so that no subscribe request goes out until
    // that one is settled.
    negotiating_ = true;
    awaiting_answer_ = true;
    // Lists all members subscribed to, not just the batch that caused this offer.
    out_.events.push_back(SigSubscriptionOffer{*sdp, {subscribed_.begin(), subscribed_.end()}});
    return;
  }
  // The reply to "start" closes the round; members that arrived meanwhile are next.
  if (pending && pending->purpose == Purpose::start) {
    negotiating_ = false;
    subscribe_more();
  }
}

void JanusSignalling::arrivals(const json& publishers) {
  if (!publishers.is_array()) {
    warn("RTC: a server message whose publishers are no list is dropped");
    return;
  }
  for (const auto& p : publishers) {
    const auto id = unsigned_field(p, "id");
    if (!id || *id == 0 || *id > UINT32_MAX) {
      warn("RTC: a publisher without a 32-bit user id is ignored");
      continue;
    }
    const auto uid = static_cast<std::uint32_t>(*id);
    if (uid == uid_) continue;
    if (const auto it = members_.find(uid); it != members_.end()) {
      // A member listed again is skipped unless its grace is running. Then it has come back: its
      // old stay is ended first, so that an offline event stands between the two arrivals.
      if (!it->second.gone_at) continue;
      offline(uid, it->second.bye ? RtcOfflineReason::quit : RtcOfflineReason::dropped);
    }
    Member member;
    member.info = string_field(p, "display").value_or("");
    // A fresh entry, so neither the bye nor the departure time of an earlier stay carries over.
    members_[uid] = member;
    out_.events.push_back(SigPublisherArrived{uid, member.info});
    to_subscribe_.insert(uid);
  }
  // Once after the loop, so that everyone in the list goes into one request.
  subscribe_more();
}

void JanusSignalling::gone(std::uint32_t uid) {
  // Out of both sets even for an unknown member: one that left before its batch was sent must not
  // be asked for.
  to_subscribe_.erase(uid);
  subscribed_.erase(uid);
  const auto it = members_.find(uid);
  if (it == members_.end() || it->second.gone_at) return;
  // With the bye already here the reason is known. Otherwise the member stays in members_ until
  // bye_seen() reports it as quit or tick() as dropped.
  if (it->second.bye)
    offline(uid, RtcOfflineReason::quit);
  else
    it->second.gone_at = now_;
}

void JanusSignalling::offline(std::uint32_t uid, RtcOfflineReason reason) {
  // The erase guards the event: one arrival gives at most one SigUserOffline.
  if (members_.erase(uid) == 0) return;
  out_.events.push_back(SigUserOffline{uid, reason});
}

void JanusSignalling::subscribe_more() {
  // A batch has to wait while another is negotiated. The places that clear negotiating_ therefore
  // call this again, or the waiting members would stay unsubscribed.
  if (state_ != State::joined || negotiating_ || to_subscribe_.empty()) return;
  if (subscriber_ == 0) {
    // The handle is attached when the first member needs it. The flag stops further arrivals from
    // attaching a second one; on_success comes back here with the id.
    if (!attaching_subscriber_) {
      attaching_subscriber_ = true;
      send({{"janus", "attach"}, {"plugin", kPlugin}}, Purpose::attach_subscriber);
    }
    return;
  }
  json streams = json::array();
  // Members 7 and 9 waiting give the streams [{"feed":7},{"feed":9}].
  for (auto uid : to_subscribe_) {
    streams.push_back({{"feed", uid}});
    subscribed_.insert(uid);
  }
  to_subscribe_.clear();
  negotiating_ = true;
  // The first batch joins the room as a subscriber; later ones add their streams to that same
  // handle, so one connection carries all members. The flag is set on sending, not on the reply.
  if (!subscriber_joined_) {
    subscriber_joined_ = true;
    json body = {{"request", "join"}, {"ptype", "subscriber"}, {"room", params_.room}, {"streams", std::move(streams)}};
    if (private_id_ != 0) body["private_id"] = private_id_;
    if (!params_.pin.empty()) body["pin"] = params_.pin;
    send_message(subscriber_, std::move(body), Purpose::subscribe);
  } else {
    send_message(subscriber_, {{"request", "subscribe"}, {"streams", std::move(streams)}}, Purpose::subscribe);
  }
}

}  // namespace platform::webrtc
