// The WebRTC backend's pieces that need no server: the room id of a channel, the members' own
// frames on their data channels, and the ready/bye protocol with its pending buffers, run between
// two members through a relay that drops what a member sends before the other's subscription to
// it is open, as the server does.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/rtc/webrtc/in_band.h"
#include "platform/rtc/webrtc/room_id.h"
#include "platform/rtc/webrtc/sha256.h"

using namespace platform;
using namespace platform::webrtc;

namespace {

std::string hex(const std::array<std::uint8_t, 32>& d) {
  std::string out;
  for (auto b : d) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(WebRtcRoomId, StableAsAnyClientComputesItAndNeverZero) {
  // The standard vectors, then the room ids as python3's hashlib gives them for the documented
  // bytes (docs/rtc.md): int.from_bytes(sha256(b"APP\nCHANNEL")[:8], "big") & (2**53 - 1).
  EXPECT_EQ(hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  struct Case {
    const char* app_id;
    const char* channel;
    std::uint64_t room;
  };
  const Case cases[] = {
      {"rescue-ar-demo-app-id", "ward 9", 1813964626072023ull},
      {"rescue-ar-demo-app-id", "ward 10", 352640897642232ull},
      {"another-app-id-0001", "ward 9", 2462185126087361ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(room_id(c.app_id, c.channel), c.room) << c.app_id << " / " << c.channel;
    EXPECT_EQ(room_id(c.app_id, c.channel), room_id(std::string(c.app_id), std::string(c.channel))) << "stable";
  }
  // Many pairs: all within 53 bits, never 0, no two alike; the separator keeps "ab"+"c" from "a"+"bc".
  std::set<std::uint64_t> seen;
  for (int a = 0; a < 40; ++a)
    for (int c = 0; c < 40; ++c) {
      const std::uint64_t id = room_id("app-id-" + std::to_string(a), "channel " + std::to_string(c));
      EXPECT_NE(id, 0u);
      EXPECT_LE(id, kRoomIdMask);
      EXPECT_TRUE(seen.insert(id).second) << a << " " << c;
    }
  EXPECT_NE(room_id("app-idA", "B"), room_id("app-id", "AB"));
}

TEST(WebRtcFrames, DataTravelsByteForByteAndBadFramesSayWhy) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  for (const auto& payload : {all, std::vector<std::uint8_t>(1024, 0), std::vector<std::uint8_t>(kMaxPayload, 7),
                              std::vector<std::uint8_t>{0}}) {
    const auto frame = data_frame(0x01020304, 5, payload);
    std::string why;
    const auto parsed = parse_frame(frame, why);
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->kind, Frame::Kind::data);
    EXPECT_EQ(parsed->to, 0x01020304u);
    EXPECT_EQ(parsed->stream_id, 5);
    EXPECT_EQ(parsed->payload, payload);
  }
  EXPECT_EQ(data_frame(7, 2, bytes("hi")), (std::vector<std::uint8_t>{'D', 0, 0, 0, 7, 2, 'h', 'i'}));
  EXPECT_EQ(ready_frame(7, true), (std::vector<std::uint8_t>{'R', 0, 0, 0, 7, 1}));
  EXPECT_EQ(bye_frame(), (std::vector<std::uint8_t>{'B'}));
  EXPECT_THROW(data_frame(0, 0, bytes("x")), std::invalid_argument);
  EXPECT_THROW(data_frame(0, 6, bytes("x")), std::invalid_argument);
  EXPECT_THROW(data_frame(0, 1, {}), std::invalid_argument);
  EXPECT_THROW(data_frame(0, 1, std::vector<std::uint8_t>(kMaxPayload + 1)), std::invalid_argument);

  struct Bad {
    std::vector<std::uint8_t> frame;
    const char* why;
  };
  const Bad bad[] = {
      {{}, "an empty frame"},
      {{'D', 0, 0, 0, 1, 1}, "a data frame of 6 bytes carries no payload after its header of 6 bytes"},
      {{'D', 0, 0}, "a data frame of 3 bytes carries no payload"},
      {{'D', 0, 0, 0, 0, 9, 'x'}, "a data frame for stream 9 (streams are 1 to 5)"},
      {{'D', 0, 0, 0, 0, 0, 'x'}, "a data frame for stream 0"},
      {{'R', 0, 0, 0, 1}, "a ready frame of 5 bytes (it has 6)"},
      {{'R', 0, 0, 0, 0, 1}, "a ready frame for no member (0)"},
      {{'R', 0, 0, 0, 1, 2}, "a ready frame whose seen byte is 2"},
      {{'B', 0}, "a bye frame of 2 bytes (it has 1)"},
      {{'X', 1}, "a frame of unknown kind 88"},
      {std::vector<std::uint8_t>(kMaxFrame + 1, 'D'), "a frame of 16385 bytes is longer than 16384 bytes"},
  };
  for (const auto& b : bad) {
    std::string why;
    EXPECT_FALSE(parse_frame(b.frame, why)) << b.why;
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
}

// Two members and the server between them: what one sends reaches the other only while the
// other's subscription to it is open.
struct Pair {
  PeerLinks a{1}, b{2};
  bool a_hears_b = false, b_hears_a = false;  // the subscriptions' data channels
  std::vector<std::string> to_a, to_b;        // delivered messages, "stream:text"
  std::vector<std::uint32_t> arrived_a, arrived_b, byes_a, byes_b;
  std::vector<std::string> warnings;

  Pair() {
    a.add(2);
    b.add(1);
  }
  void pump() {
    for (bool more = true; more;) {
      more = false;
      auto from_a = a.take(), from_b = b.take();
      for (auto* o : {&from_a, &from_b}) warnings.insert(warnings.end(), o->warnings.begin(), o->warnings.end());
      collect(from_a, to_a, arrived_a, byes_a);
      collect(from_b, to_b, arrived_b, byes_b);
      for (auto& f : from_a.frames)
        if (b_hears_a) b.receive(1, f), more = true;
      for (auto& f : from_b.frames)
        if (a_hears_b) a.receive(2, f), more = true;
    }
  }
  static void collect(InBandOutput& o, std::vector<std::string>& to, std::vector<std::uint32_t>& arrived,
                      std::vector<std::uint32_t>& byes) {
    for (auto& m : o.messages) to.push_back(std::to_string(m.stream_id) + ":" + std::string(m.data.begin(), m.data.end()));
    arrived.insert(arrived.end(), o.arrived.begin(), o.arrived.end());
    byes.insert(byes.end(), o.byes.begin(), o.byes.end());
  }
  void send_a(const std::string& text) {
    a.send(1, bytes(text));
    pump();
  }
  void send_b(const std::string& text) {
    b.send(2, bytes(text));
    pump();
  }
  void open_a() {  // A's subscription to B
    a_hears_b = true;
    a.subscription_open(2);
    pump();
  }
  void open_b() {
    b_hears_a = true;
    b.subscription_open(1);
    pump();
  }
};

TEST(WebRtcReady, NothingSentAfterAnArrivalIsLostWhicheverSubscriptionOpensFirst) {
  // Every order of the two subscriptions opening, with messages sent before, between and after;
  // each member gets every message of the other once, in order.
  for (const bool a_first : {true, false}) {
    SCOPED_TRACE(a_first ? "A's subscription opens first" : "B's subscription opens first");
    Pair p;
    p.send_a("a1");
    p.send_b("b1");
    a_first ? p.open_a() : p.open_b();
    p.send_a("a2");
    p.send_b("b2");
    EXPECT_EQ(p.a.pending(2) + p.b.pending(1), 4u) << "neither knows the other receives it yet";
    a_first ? p.open_b() : p.open_a();
    p.send_a("a3");
    p.send_b("b3");
    EXPECT_EQ(p.to_b, (std::vector<std::string>{"1:a1", "1:a2", "1:a3"}));
    EXPECT_EQ(p.to_a, (std::vector<std::string>{"2:b1", "2:b2", "2:b3"}));
    EXPECT_EQ(p.arrived_a, std::vector<std::uint32_t>{2});
    EXPECT_EQ(p.arrived_b, std::vector<std::uint32_t>{1});
    EXPECT_EQ(p.a.pending(2) + p.b.pending(1), 0u);
    EXPECT_TRUE(p.warnings.empty());
  }
}

TEST(WebRtcReady, BothOpenAtOnceAndFramesForOthersAreNotDelivered) {
  Pair p;
  p.a_hears_b = p.b_hears_a = true;
  p.a.subscription_open(2);
  p.b.subscription_open(1);
  p.a.send(3, bytes("x"));
  p.pump();
  p.send_b("y");
  EXPECT_EQ(p.to_b, std::vector<std::string>{"3:x"});
  EXPECT_EQ(p.to_a, std::vector<std::string>{"2:y"});
  // A frame that the server relays to all but that names a third member is not ours.
  p.b.receive(1, data_frame(9, 1, bytes("for 9")));
  EXPECT_TRUE(p.b.take().messages.empty());
  // A malformed frame and a frame from a member not in the channel: logged, nothing delivered.
  p.b.receive(1, std::vector<std::uint8_t>{'Q'});
  p.b.receive(5, data_frame(0, 1, bytes("z")));
  const auto out = p.b.take();
  EXPECT_TRUE(out.messages.empty());
  ASSERT_EQ(out.warnings.size(), 2u);
  EXPECT_EQ(out.warnings[0], "RTC: a malformed frame from user 1 is dropped: a frame of unknown kind 81");
  EXPECT_EQ(out.warnings[1], "RTC: a frame from user 5, who is not in the channel; dropped");
}

TEST(WebRtcReady, ThePendingBufferIsBoundedLoggedOnceAndKeepsItsOrder) {
  PeerLinks a(1, 3), b(2);
  a.add(2);
  b.add(1);
  for (int i = 1; i <= 6; ++i) a.send(1, bytes("m" + std::to_string(i)));
  auto out = a.take();
  EXPECT_EQ(out.frames.size(), 6u) << "every message goes out to those who receive it already";
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0], "RTC: user 2 is not ready for messages yet and 3 wait for it already; later ones are not kept for it");
  EXPECT_EQ(a.pending(2), 3u);
  // B's subscription opens; its ready reaches A, which answers and flushes what it kept, in order.
  b.subscription_open(1);
  a.subscription_open(2);
  std::vector<std::string> got;
  for (int round = 0; round < 3; ++round) {
    for (auto& f : a.take().frames) b.receive(1, f);
    auto from_b = b.take();
    for (auto& m : from_b.messages) got.emplace_back(m.data.begin(), m.data.end());
    for (auto& f : from_b.frames) a.receive(2, f);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"m1", "m2", "m3"}));
  EXPECT_EQ(a.pending(2), 0u);
}

TEST(WebRtcBye, AByeIsSeenAndNothingIsSentAfterIt) {
  Pair p;
  p.open_a();
  p.open_b();
  p.a.bye();
  p.pump();
  EXPECT_EQ(p.byes_b, std::vector<std::uint32_t>{1});
  p.send_a("late");
  EXPECT_TRUE(p.to_b.empty());
  EXPECT_TRUE(p.b.remove(1)) << "it had arrived";
  PeerLinks c(3);
  c.add(4);
  EXPECT_FALSE(c.remove(4)) << "never arrived: no offline to announce";
  EXPECT_FALSE(c.remove(4));
}

}  // namespace
