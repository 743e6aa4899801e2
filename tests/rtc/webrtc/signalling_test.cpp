// The Janus signalling state machine against server messages written from the documented API:
// a join (the room made or found), publishers arriving with their display, their leaving with
// and without a bye, the subscription's offers ("attached", "updated"), errors 427 and 436, and
// messages that are malformed or unexpected.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtc/webrtc/janus_signalling.h"

using namespace platform;
using namespace platform::webrtc;
using nlohmann::json;

namespace {

// Drives a JanusSignalling object without a network or a clock: the tests play the server, feed it
// JSON text and read the requests, events and warnings it hands out. Wire holds the machine and
// collects its output, and the small builders below make the server's replies. A test runs
// up_to_join, then joined, then subscribed where it needs the subscription, because each step
// answers the request that the step before left as the newest. Replies quote the transaction of
// the request they answer, and time moves when a test calls tick.
constexpr std::uint64_t kSession = 8000000000001ull;
// The session and handle ids are larger than 32 bits (8000000000002 against a limit of
// 4294967295), so a machine that cut them to 32 bits would fail to match its own handles.
constexpr std::uint64_t kPublisher = 8000000000002ull;
constexpr std::uint64_t kSubscriber = 8000000000003ull;
constexpr std::uint64_t kRoom = 1813964626072023ull;

// The member's side and what came out of it so far.
struct Wire {
  JanusSignalling sig;
  // Requests in sending order, kept for the whole test. Several checks compare its size before and
  // after a step to show that nothing was sent.
  std::vector<json> sent;
  // Events wait here until take_events removes those of one type, so an event that a test does not
  // take still counts in a later look.
  std::vector<SignallingEvent> events;
  std::vector<std::string> warnings;
  double now = 0.0;

  explicit Wire(SignallingOptions o = {}) : sig(with_ids(std::move(o))) {}
  static SignallingOptions with_ids(SignallingOptions o) {
    if (!o.random_id) {
      // The counter is shared because the function object may be copied: the copies then go on
      // with one sequence instead of each starting again. The increment comes first, so the first
      // id is 1001.
      auto next = std::make_shared<std::uint32_t>(1000);
      o.random_id = [next] { return ++*next; };
    }
    return o;
  }
  // The machine queues its output, and take() hands it over. A test that calls sig directly must
  // pump afterwards, or it looks at old output. Parsing the requests also checks them: json::parse
  // throws on text that is not JSON.
  void pump() {
    auto out = sig.take();
    for (auto& r : out.requests) sent.push_back(json::parse(r));
    events.insert(events.end(), out.events.begin(), out.events.end());
    warnings.insert(warnings.end(), out.warnings.begin(), out.warnings.end());
  }
  void feed(const json& message) {
    sig.on_message(message.dump());
    pump();
  }
  void feed_text(const std::string& text) {
    sig.on_message(text);
    pump();
  }
  void tick(double t) {
    now = t;
    sig.tick(t);
    pump();
  }
  // Needs at least one request sent. The reference points into the vector, so the next request
  // that is pumped can leave it dangling; read from it before feeding the reply.
  const json& last() const { return sent.back(); }
  // The transaction of the newest request. It fits a reply to that request, so for an older one
  // the transaction must be saved or looked up.
  std::string tx() const { return last().at("transaction").get<std::string>(); }
  // Everything that came since the last look.
  template <typename T>
  std::vector<T> take_events() {
    // Splits the events in two: those of type T are returned, the others stay in their order. A
    // second call for the same type thus gives just what came in between.
    std::vector<T> out;
    std::vector<SignallingEvent> rest;
    for (auto& e : events)
      if (auto* t = std::get_if<T>(&e))
        out.push_back(*t);
      else
        rest.push_back(e);
    events = rest;
    return out;
  }
};

json success(const std::string& tx, std::uint64_t id) {
  return {{"janus", "success"}, {"session_id", kSession}, {"transaction", tx}, {"data", {{"id", id}}}};
}
// The plugin's direct reply to a request, with its data nested inside the outer message. The outer
// "success" says nothing of the plugin's own result: an error_code can sit in the inner data.
json plugin_success(const std::string& tx, json data) {
  return {{"janus", "success"},  {"session_id", kSession}, {"transaction", tx}, {"sender", kPublisher},
          {"plugindata", {{"plugin", "janus.plugin.videoroom"}, {"data", std::move(data)}}}};
}
// An empty transaction or a null jsep leaves the field out altogether. Without a transaction the
// event stands for something the server sends unasked, such as a publisher's arrival.
json event(std::uint64_t sender, json data, const std::string& tx = "", json jsep = nullptr) {
  json e = {{"janus", "event"}, {"session_id", kSession}, {"sender", sender},
            {"plugindata", {{"plugin", "janus.plugin.videoroom"}, {"data", std::move(data)}}}};
  if (!tx.empty()) e["transaction"] = tx;
  if (!jsep.is_null()) e["jsep"] = std::move(jsep);
  return e;
}
json ack(const std::string& tx) { return {{"janus", "ack"}, {"session_id", kSession}, {"transaction", tx}}; }
// A null display leaves the field out, which is not the same message as one with an empty display.
json publisher(std::uint32_t id, const char* display) {
  json p = {{"id", id}, {"audio_codec", "opus"}, {"video_codec", "vp8"}};
  if (display) p["display"] = display;
  return p;
}

// A uid of 0 means that the app asks for no particular id and the machine takes one from
// random_id.
JoinParams params(std::uint32_t uid = 7, std::string pin = "") {
  JoinParams p;
  p.room = kRoom;
  p.channel = "ward 9";
  p.uid = uid;
  p.info = "broadcaster";
  p.pin = std::move(pin);
  return p;
}

// Up to the publisher's join request.
void up_to_join(Wire& w, JoinParams p, bool room_exists = false) {
  // Four requests go out in turn: the session, the handle, the room, the join. An ASSERT that
  // fails in this helper returns from the helper and not from the test, so later failures of the
  // same test may just follow from the first.
  w.sig.join(std::move(p), 0.0);
  w.pump();
  ASSERT_EQ(w.last().at("janus"), "create");
  w.feed(success(w.tx(), kSession));
  ASSERT_EQ(w.last().at("janus"), "attach");
  EXPECT_EQ(w.last().at("plugin"), "janus.plugin.videoroom");
  EXPECT_EQ(w.last().at("session_id"), kSession);
  w.feed(success(w.tx(), kPublisher));
  // This refers into the sent list, so its checks stand before the next feed, which adds the join.
  const json& create = w.last();
  ASSERT_EQ(create.at("body").at("request"), "create");
  EXPECT_EQ(create.at("handle_id"), kPublisher);
  EXPECT_EQ(create.at("body").at("room"), kRoom);
  // Error 427 is no failure here: the room is already there, and the machine must go on to the
  // same join as after "created".
  if (room_exists)
    w.feed(plugin_success(w.tx(), {{"videoroom", "event"}, {"error_code", 427}, {"error", "Room 1 already exists"}}));
  else
    w.feed(plugin_success(w.tx(), {{"videoroom", "created"}, {"room", kRoom}, {"permanent", false}}));
  ASSERT_EQ(w.last().at("body").at("request"), "join");
}

// Takes the transaction and the id from the newest join before feeding anything. The id is echoed
// and not fixed, since the machine may have picked it itself. The ack comes first, as for a
// request whose result follows later in an event of the same transaction.
void joined(Wire& w, json publishers = json::array()) {
  const std::string tx = w.tx();
  const auto id = w.last().at("body").at("id").get<std::uint32_t>();
  w.feed(ack(tx));
  w.feed(event(kPublisher,
               {{"videoroom", "joined"}, {"room", kRoom}, {"id", id}, {"private_id", 4242}, {"publishers", publishers}},
               tx));
}

// The subscription handle attached, its join sent, the server's offer given.
void subscribed(Wire& w, const std::string& sdp = "v=0 offer") {
  // Looks from the end for the newest attach, because other requests, such as a publish, may have
  // been sent after it.
  const auto attach = std::find_if(w.sent.rbegin(), w.sent.rend(), [](const json& r) { return r.at("janus") == "attach"; });
  ASSERT_NE(attach, w.sent.rend());
  ASSERT_NE(attach, std::prev(w.sent.rend())) << "the subscription's handle is the second";
  // The reply quotes the attach's own transaction; w.tx() could belong to a later request. Its id
  // becomes the sender of the subscription's events.
  w.feed(success(attach->at("transaction").get<std::string>(), kSubscriber));
  ASSERT_EQ(w.last().at("body").at("ptype"), "subscriber");
  // By now the newest request is the subscriber's join, so w.tx() is the right transaction for the
  // offer.
  w.feed(event(kSubscriber, {{"videoroom", "attached"}, {"room", kRoom}}, w.tx(), {{"type", "offer"}, {"sdp", sdp}}));
}

TEST(JanusSignalling, AJoinCreatesOrFindsTheRoomAndTheOthersArriveWithTheirInfo) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "the room exists (427)" : "the room is created");
    Wire w;
    up_to_join(w, params(7, "4711"), exists);
    const json& join = w.last();
    // Compares the whole body, so a field too many fails as well as a missing or wrong one.
    EXPECT_EQ(join.at("body"), (json{{"request", "join"}, {"ptype", "publisher"}, {"room", kRoom}, {"id", 7},
                                     {"display", "broadcaster"}, {"pin", "4711"}}));
    EXPECT_TRUE(w.events.empty()) << "no success before 'joined'";
    joined(w, json::array({publisher(12, "audience"), publisher(13, nullptr)}));
    // An ASSERT because the next lines index the first two events. Their order is part of the
    // check: the join is reported before an offer is asked for.
    ASSERT_GE(w.events.size(), 2u);
    EXPECT_EQ(std::get<SigJoined>(w.events[0]).uid, 7u);
    EXPECT_TRUE(std::holds_alternative<SigOfferNeeded>(w.events[1]));
    const auto arrived = w.take_events<SigPublisherArrived>();
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].uid, 12u);
    EXPECT_EQ(arrived[0].info, "audience");
    EXPECT_EQ(arrived[1].uid, 13u);
    EXPECT_EQ(arrived[1].info, "") << "no display: an empty info";
    // Publishing: the offer goes out, the answer comes back.
    w.sig.publish("v=0 our offer");
    w.pump();
    EXPECT_EQ(w.last().at("body").at("request"), "publish");
    EXPECT_EQ(w.last().at("jsep"), (json{{"type", "offer"}, {"sdp", "v=0 our offer"}}));
    const std::string publish_tx = w.tx();
    w.feed(ack(publish_tx));
    w.feed(event(kPublisher, {{"videoroom", "event"}, {"configured", "ok"}}, publish_tx, {{"type", "answer"}, {"sdp", "v=0 answer"}}));
    const auto answers = w.take_events<SigPublisherAnswer>();
    ASSERT_EQ(answers.size(), 1u);
    // The answer is tied to the publish by its transaction, and the ack before it must not be
    // taken for the result.
    EXPECT_EQ(answers[0].sdp, "v=0 answer");
    // The subscription to both, on its own handle, with the room's PIN and our private id.
    subscribed(w);
    const json& sub = w.sent[w.sent.size() - 1];
    // Two publishers present at the join make one subscription with two streams, not two
    // subscriptions.
    EXPECT_EQ(sub.at("body").at("streams"), (json::array({{{"feed", 12}}, {{"feed", 13}}})));
    EXPECT_EQ(sub.at("body").at("private_id"), 4242);
    EXPECT_EQ(sub.at("body").at("pin"), "4711");
    const auto offers = w.take_events<SigSubscriptionOffer>();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].sdp, "v=0 offer");
    // The offer tells which users it covers, here both, in the order they were listed.
    EXPECT_EQ(offers[0].feeds, (std::vector<std::uint32_t>{12, 13}));
    EXPECT_TRUE(w.warnings.empty()) << w.warnings[0];
  }
}

TEST(JanusSignalling, OneSubscriptionNegotiationAtATimeAndTheServersUpdatesAreAnswered) {
  Wire w;
  up_to_join(w, params());
  joined(w, json::array({publisher(12, "a")}));
  subscribed(w);
  EXPECT_EQ(w.take_events<SigSubscriptionOffer>().size(), 1u);
  // Another publisher while the offer waits for its answer: its subscribe waits too.
  w.feed(event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {"publishers", json::array({publisher(14, "b")})}}));
  // Two arrivals, because that of user 12 from the join has not been taken yet.
  EXPECT_EQ(w.take_events<SigPublisherArrived>().size(), 2u);
  EXPECT_EQ(w.last().at("body").at("ptype"), "subscriber") << "nothing sent while negotiating";
  w.sig.answer_subscription("v=0 answer 1");
  w.pump();
  EXPECT_EQ(w.last().at("body").at("request"), "start");
  EXPECT_EQ(w.last().at("jsep"), (json{{"type", "answer"}, {"sdp", "v=0 answer 1"}}));
  // "started" closes the first negotiation and lets the waiting request out. The subscribe names
  // feed 14 alone, since 12 is in the subscription already.
  w.feed(event(kSubscriber, {{"videoroom", "event"}, {"started", "ok"}}, w.tx()));
  EXPECT_EQ(w.last().at("body"), (json{{"request", "subscribe"}, {"streams", json::array({{{"feed", 14}}})}}));
  w.feed(event(kSubscriber, {{"videoroom", "updated"}, {"room", kRoom}}, w.tx(), {{"type", "offer"}, {"sdp", "v=0 two"}}));
  auto offers = w.take_events<SigSubscriptionOffer>();
  ASSERT_EQ(offers.size(), 1u);
  // Although the request named 14 alone, the new offer covers the whole subscription, so both
  // feeds are reported.
  EXPECT_EQ(offers[0].feeds, (std::vector<std::uint32_t>{12, 14}));
  w.sig.answer_subscription("v=0 answer 2");
  w.pump();
  w.feed(event(kSubscriber, {{"videoroom", "event"}, {"started", "ok"}}, w.tx()));
  // A publisher leaves: the server's own renegotiation ("updated", no request of ours) is answered.
  w.feed(event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {"unpublished", 12}}));
  w.feed(event(kSubscriber, {{"videoroom", "updated"}, {"room", kRoom}}, "", {{"type", "offer"}, {"sdp", "v=0 three"}}));
  offers = w.take_events<SigSubscriptionOffer>();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].sdp, "v=0 three");
  // User 12 was unpublished before this offer came, so its feeds are down to 14.
  EXPECT_EQ(offers[0].feeds, std::vector<std::uint32_t>{14});
  w.sig.answer_subscription("v=0 answer 3");
  w.pump();
  EXPECT_EQ(w.last().at("jsep").at("sdp"), "v=0 answer 3");
  // An answer with no offer to answer is not sent.
  const auto before = w.sent.size();
  w.sig.answer_subscription("v=0 stray");
  w.pump();
  EXPECT_EQ(w.sent.size(), before);
  // Comparing the full list also proves that the three negotiations before made no warning.
  EXPECT_EQ(w.warnings, std::vector<std::string>{"RTC: an answer with no subscription offer to answer is not sent"});
}

TEST(JanusSignalling, EachUserGoesOfflineOnceQuitAfterAByeElseDropped) {
  // What the server says of user 12 and when its bye comes: the one offline event it makes.
  struct Step {
    enum { unpublished, leaving, bye, wait } what;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Empty when the steps must make no offline event at all.
    std::optional<RtcOfflineReason> reason;  // after the steps
  };
  using S = Step;
  // For example, in the fourth case user 12 leaves at time 0 and the wait moves time to 1.5, when
  // it is reported as dropped; the bye after that changes nothing and adds no second event. In the
  // third case the bye comes before the wait, so the same leaving ends as quit.
  const Case cases[] = {
      {"a bye, then unpublished twice and leaving", {{S::bye}, {S::unpublished}, {S::unpublished}, {S::leaving}, {S::wait}}, RtcOfflineReason::quit},
      {"unpublished twice, leaving, no bye", {{S::unpublished}, {S::unpublished}, {S::leaving}, {S::wait}}, RtcOfflineReason::dropped},
      {"leaving, then the bye that came another way", {{S::leaving}, {S::bye}, {S::wait}}, RtcOfflineReason::quit},
      {"leaving, no bye in time, a bye after", {{S::leaving}, {S::wait}, {S::bye}}, RtcOfflineReason::dropped},
      {"leaving without a bye, not waited yet", {{S::leaving}}, std::nullopt},
      {"a bye alone", {{S::bye}, {S::wait}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wire w;
    up_to_join(w, params());
    joined(w, json::array({publisher(12, "a"), publisher(13, "b")}));
    w.take_events<SigUserOffline>();
    double t = 0.0;
    for (const auto& s : c.steps) {
      if (s.what == S::bye) w.sig.bye_seen(12);
      // Each wait moves the machine's time on by 1.5 s, which is longer than it holds a leaving
      // back for a late bye.
      if (s.what == S::wait) w.tick(t += 1.5);
      if (s.what == S::unpublished || s.what == S::leaving)
        w.feed(event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {s.what == S::leaving ? "leaving" : "unpublished", 12}}));
      // bye_seen does not pump by itself, so an event it causes would otherwise be seen a step
      // late.
      w.pump();
    }
    const auto offline = w.take_events<SigUserOffline>();
    if (!c.reason) {
      EXPECT_TRUE(offline.empty());
      continue;
    }
    // Exactly one, although the server may have told of the same user three times. User 13 is in
    // the room too and must not be touched.
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].uid, 12u);
    EXPECT_EQ(offline[0].reason, *c.reason);
    EXPECT_TRUE(w.warnings.empty()) << w.warnings[0];
  }
}

TEST(JanusSignalling, AnIdClashRetriesWhenTheAppAskedForNoneAndFailsWhenItChoseOne) {
  const json clash = {{"videoroom", "event"}, {"error_code", 436}, {"error", "User ID 7 already exists"}};
  {
    Wire w;
    // Here the app chose 7 itself. Joining under another id would break that choice, so the clash
    // ends the join.
    up_to_join(w, params(7));
    w.feed(event(kPublisher, clash, w.tx()));
    const auto failed = w.take_events<SigJoinFailed>();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].reason, "the user id 7 is taken in the channel");
    EXPECT_EQ(w.last().at("janus"), "destroy") << "the session ends";
  }
  {
    Wire w;  // ids from 1001 up
    up_to_join(w, params(0));
    EXPECT_EQ(w.last().at("body").at("id"), 1001);
    w.feed(event(kPublisher, clash, w.tx()));
    // The clash is answered by a new join with the next id on the same handle; the session and the
    // room are not made again.
    EXPECT_EQ(w.last().at("body").at("id"), 1002) << "another id";
    joined(w);
    const auto ok = w.take_events<SigJoined>();
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].uid, 1002u);
    // uid() must give the id that was accepted, not 0 as asked for nor the 1001 that clashed.
    EXPECT_EQ(w.sig.uid(), 1002u);
  }
  {
    SignallingOptions o;
    // With two tries, the first clash leads to a second join and the second clash ends it. The
    // reason names the limit.
    o.id_attempts = 2;
    Wire w(o);
    up_to_join(w, params(0));
    w.feed(event(kPublisher, clash, w.tx()));
    w.feed(event(kPublisher, clash, w.tx()));
    const auto failed = w.take_events<SigJoinFailed>();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].reason, "no free user id was found in 2 tries");
  }
}

TEST(JanusSignalling, AJoinTheServerRefusesFailsWithItsReason) {
  struct Case {
    const char* name;
    // Takes a fresh Wire from its start to the failure. The cases stop at different stages, so
    // each does its own set-up.
    std::function<void(Wire&)> answer;
    const char* reason;
  };
  const Case cases[] = {
      {"the session refused",
       [](Wire& w) {
         w.sig.join(params(), 0.0);
         w.pump();
         w.feed({{"janus", "error"}, {"transaction", w.tx()}, {"error", {{"code", 490}, {"reason", "Server is shutting down"}}}});
       },
       "the server refused: Server is shutting down (error 490)"},
      {"the room not made",
       [](Wire& w) {
         w.sig.join(params(), 0.0);
         w.pump();
         w.feed(success(w.tx(), kSession));
         w.feed(success(w.tx(), kPublisher));
         w.feed(plugin_success(w.tx(), {{"videoroom", "event"}, {"error_code", 403}, {"error", "Unauthorized (room creation locked)"}}));
       },
       "the server did not create the room: Unauthorized (room creation locked) (error 403)"},
      {"a wrong PIN",
       [](Wire& w) {
         up_to_join(w, params(7, "0000"));
         w.feed(event(kPublisher, {{"videoroom", "event"}, {"error_code", 433}, {"error", "Unauthorized (wrong pin)"}}, w.tx()));
       },
       "the room's PIN was refused: Unauthorized (wrong pin) (error 433)"},
      {"no answer",
       [](Wire& w) {
         // Time goes from 0 past the limit of 10 s in two steps, with no real waiting.
         up_to_join(w, params());
         w.tick(5.0);
         w.tick(10.5);
       },
       "the server did not answer within 10 s"},
      {"the connection fails",
       [](Wire& w) {
         w.sig.join(params(), 0.0);
         // The connection fails before anything was pumped or answered, so the join must fail
         // without a session to end.
         w.sig.connection_lost("connection refused");
         w.pump();
       },
       "the connection to the server failed: connection refused"},
      {"the info is not UTF-8",
       [](Wire& w) {
         auto p = params();
         // The bytes FF and FE cannot occur in UTF-8, and the JSON library throws when it writes
         // such a string by default. The machine has to turn this into a failed join and not let
         // an exception out.
         p.info = "\xff\xfe";
         w.sig.join(p, 0.0);
         w.pump();
       },
       "the member's info, the channel or the PIN is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wire w;
    c.answer(w);
    const auto failed = w.take_events<SigJoinFailed>();
    // Exactly one failure per join: a second would tell the app twice of the same end.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].reason, c.reason);
    EXPECT_TRUE(w.take_events<SigJoined>().empty());
    EXPECT_FALSE(w.sig.joined());
    // With one request or none sent, no session id had come back, so there is nothing to destroy.
    // A second request means that the session was made and must be ended.
    if (w.sent.size() > 1) {
      EXPECT_EQ(w.last().at("janus"), "destroy") << "the session ends";
    }
    const auto sent = w.sent.size();
    // A tick far beyond the answer limit would bring out a timer left running after the failure.
    w.tick(30.0);
    EXPECT_EQ(w.sent.size(), sent) << "nothing more after the failure, no keepalive";
    for (const auto& line : w.warnings) EXPECT_EQ(line.find("0000"), std::string::npos) << "the PIN never reaches the log";
  }
}

TEST(JanusSignalling, MalformedAndUnexpectedMessagesAreLoggedOnceAndDropped) {
  Wire w;
  up_to_join(w, params(7, "4711"));
  const std::string join_tx = w.tx();
  // Each text has another fault, and the later ones are valid JSON: a sender that is none of our
  // handles, an event without plugin data, publishers given as a string, an ack for session 5.
  // They come while the join waits for its answer, when a wrong match would do the most harm.
  const std::string bad[] = {
      "{\"janus\": \"event\", ",                                          // not JSON
      "[1, 2, 3]",                                                        // no kind
      R"({"janus": "surprise", "session_id": 8000000000001})",            // a kind we do not know
      R"({"janus": "success", "transaction": "t999", "data": {"id": 5}})",  // a transaction not ours
      R"({"janus": "event", "session_id": 8000000000001, "sender": 1, "plugindata": {"plugin": "x", "data": {}}})",
      R"({"janus": "event", "session_id": 8000000000001, "sender": 8000000000002})",
      R"({"janus": "event", "session_id": 8000000000001, "sender": 8000000000002,
          "plugindata": {"data": {"videoroom": "event", "publishers": "none"}}})",
      R"({"janus": "ack", "session_id": 5})",
  };
  for (const auto& text : bad) {
    const auto before = w.warnings.size();
    w.feed_text(text);
    // One warning exactly: none would hide the fault, and several would let one message fill the
    // log.
    EXPECT_EQ(w.warnings.size(), before + 1) << text;
  }
  EXPECT_TRUE(w.events.empty());
  // The join goes on as if nothing came.
  joined(w, json::array({publisher(12, "a"), {{"id", "not a number"}}, {{"id", 1ull << 40}}}));
  EXPECT_EQ(w.take_events<SigJoined>().size(), 1u);
  EXPECT_EQ(w.take_events<SigPublisherArrived>().size(), 1u) << "publishers without a 32-bit id are left out";
  // The eight texts above gave one warning each, and the two bad publishers one each, so ten. The
  // second bad id is 2 to the power of 40, a number but too large for 32 bits.
  EXPECT_EQ(w.warnings.size(), std::size(bad) + 2);
  w.feed(event(kPublisher, {{"videoroom", "joined"}, {"id", 7}}));
  // The machine is already in the room, so a second "joined" without a transaction fits no request
  // and must not report another join.
  EXPECT_EQ(w.warnings.back(), "RTC: an unexpected server message (event 'joined') is dropped");
  for (const auto& line : w.warnings) EXPECT_EQ(line.find("4711"), std::string::npos) << "the PIN never reaches the log";
}

TEST(JanusSignalling, KeepalivesOnTheirPeriodAndALeaveEndsTheSession) {
  SignallingOptions o;
  o.keepalive_period = 2.0;
  Wire w(o);
  up_to_join(w, params());
  joined(w, json::array({publisher(12, "a")}));
  auto keepalives = [&] {
    int n = 0;
    for (const auto& r : w.sent) n += r.at("janus") == "keepalive";
    return n;
  };
  // Steps of 0.5 are exact in binary, so the loop reaches 7.0 itself. Seven seconds hold three
  // full periods of 2 s, which gives the three keepalives below.
  for (double t = 0.5; t <= 7.0; t += 0.5) w.tick(t);
  EXPECT_EQ(keepalives(), 3);
  EXPECT_EQ(w.sent.back().at("session_id"), kSession);
  // The newest request is a keepalive. Its ack must be known as an answer to us, or each period
  // would log a warning.
  w.feed(ack(w.tx()));
  EXPECT_TRUE(w.warnings.empty());
  w.sig.leave();
  w.pump();
  ASSERT_GE(w.sent.size(), 2u);
  // The order matters: the leave goes to the room's handle, which is gone once the session is
  // destroyed.
  EXPECT_EQ(w.sent[w.sent.size() - 2].at("body"), (json{{"request", "leave"}}));
  EXPECT_EQ(w.sent.back().at("janus"), "destroy");
  const auto sent = w.sent.size();
  // Many keepalive periods later nothing may be sent, and a late event of the old room must not
  // report anyone offline.
  w.tick(20.0);
  w.feed(event(kPublisher, {{"videoroom", "event"}, {"leaving", 12}}));
  EXPECT_EQ(w.sent.size(), sent) << "nothing after the leave";
  EXPECT_TRUE(w.events.size() <= 4 && w.take_events<SigUserOffline>().empty());
}

TEST(JanusSignalling, ALostSessionDropsEveryone) {
  for (const char* how : {"timeout", "connection", "destroyed"}) {
    SCOPED_TRACE(how);
    Wire w;
    up_to_join(w, params());
    joined(w, json::array({publisher(12, "a"), publisher(13, "b")}));
    if (std::string(how) == "timeout") w.feed({{"janus", "timeout"}, {"session_id", kSession}});
    // connection_lost does not come as a message, so it needs its own pump; the other two ways go
    // through feed.
    if (std::string(how) == "connection") w.sig.connection_lost("closed"), w.pump();
    if (std::string(how) == "destroyed") w.feed(event(kPublisher, {{"videoroom", "destroyed"}, {"room", kRoom}}));
    const auto offline = w.take_events<SigUserOffline>();
    // No notice names the two users. The machine has to report each publisher it knows when the
    // session is gone.
    ASSERT_EQ(offline.size(), 2u);
    for (const auto& o : offline) EXPECT_EQ(o.reason, RtcOfflineReason::dropped);
    // Once for the whole session, apart from the offline event of each user.
    EXPECT_EQ(w.take_events<SigDisconnected>().size(), 1u);
    EXPECT_FALSE(w.sig.joined());
  }
}

TEST(JanusSignalling, AnyFieldOfTheWrongTypeIsAtMostOneWarningAndNeverAFault) {
  // Every field of recorded messages, in turn given each wrong type: each message makes at most
  // one warning, never an exception, and the machine goes on.
  const json values[] = {nullptr, "x", -1, 1.5, json::array(), json::object(), true};
  const json recorded[] = {
      event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {"publishers", json::array({publisher(14, "b")})}}),
      event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {"unpublished", 12}}),
      event(kPublisher, {{"videoroom", "event"}, {"room", kRoom}, {"leaving", 12}}),
      event(kPublisher, {{"videoroom", "event"}, {"configured", "ok"}}, "", {{"type", "answer"}, {"sdp", "v=0"}}),
      event(kSubscriber, {{"videoroom", "updated"}, {"room", kRoom}}, "", {{"type", "offer"}, {"sdp", "v=0"}}),
      {{"janus", "trickle"}, {"session_id", kSession}, {"sender", kSubscriber},
       {"candidate", {{"sdpMid", "0"}, {"sdpMLineIndex", 0}, {"candidate", "candidate:1 1 udp 1 127.0.0.2 5000 typ host"}}}},
      {{"janus", "hangup"}, {"session_id", kSession}, {"sender", kPublisher}, {"reason", "DTLS alert"}},
  };
  // One machine takes all the changed messages, so a state spoiled by an earlier one would show in
  // a later one.
  Wire w;
  up_to_join(w, params());
  joined(w, json::array({publisher(12, "a")}));
  // The subscription's handle must be known, or the messages sent by it would be dropped for their
  // sender before their fields were read.
  subscribed(w);
  for (const auto& message : recorded) {
    // Flattening gives one entry per innermost value, keyed by its JSON pointer, such as
    // /plugindata/data/publishers/0/id. Whole objects and arrays that hold values are therefore
    // not replaced themselves.
    const json flat = message.flatten();
    for (const auto& item : flat.items())
      for (const auto& wrong : values) {
        const std::string path = item.key();
        // A fresh copy each time, so that exactly one field differs from the recorded message.
        json changed = message;
        changed[json::json_pointer(path)] = wrong;
        const auto before = w.warnings.size();
        EXPECT_NO_THROW(w.feed(changed)) << path;
        EXPECT_LE(w.warnings.size(), before + 1) << path << " = " << wrong.dump();
      }
  }
  // None of these messages may end the membership, not even the hangup of a peer connection.
  EXPECT_TRUE(w.sig.joined());
}

}  // namespace
