// Data streams between two phones: reliable and ordered per sender, also with a delay and with
// video being lost on the way; the limits of streams and messages; the handlers of the
// accumulating events against the ones that replace each other; and the runner's step that sends
// raw bytes.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/failure.h"
#include "platform/files/json_file.h"
#include "platform/runner/script.h"
#include "rtc_fixture.h"

using namespace rtc_test;

namespace {

using Streams = TwoPhones;

// One delivered stream message as the audience's handler saw it. `at` is the simulated time of the
// delivery, which the test sets against the time of the send.
struct Received {
  std::uint32_t uid;
  int stream;
  std::string text;
  double at;
};

// Two senders interleave their messages to one receiver. Order is checked for each sender
// separately, and the delay only for the broadcaster's messages, whose send times are kept.
TEST_F(Streams, MessagesArriveReliablyInOrderAfterTheDelay) {
  cast();
  Sim::Phone& third = phone("third");
  join(third);
  sim.step();
  // Delay and loss are set only after all three phones have joined, so the joins run without them.
  service->set_delay(0.2);
  service->set_video_loss(1.0);
  // The camera's pictures already on their way arrive.
  sim.step_seconds(0.25);
  // The baseline for the last check. The 0.25 s just stepped is longer than the 0.2 s delay, so
  // with every later frame lost this count must not move again.
  const long long pictures = engine(broadcaster).video_stats().frames_received;
  std::vector<Received> got;
  engine(audience).add_on_stream_message([&](std::uint32_t uid, int stream, const std::vector<std::uint8_t>& data,
                                             int length) {
    // The text is cut to `length` and not to the size of `data`, so a wrong length shows up as a
    // wrong text.
    got.push_back({uid, stream, std::string(data.begin(), data.begin() + length), sim.time()});
  });
  // Each engine numbers its own streams, so the two ids may be equal. That is why the checks below
  // tell the senders apart by uid.
  const int b_stream = engine(broadcaster).create_data_stream(true, true);
  const int t_stream = engine(third).create_data_stream(true, true);
  ASSERT_GT(b_stream, 0);
  std::vector<double> sent_at;
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(engine(broadcaster).send_stream_message(b_stream, "b" + std::to_string(i)), 0);
    // The third phone sends at i = 0, 3, ..., 57, which makes 20 messages named t0, t3, ..., t57.
    // Below, the message at index i must therefore read "t" followed by i * 3.
    if (i % 3 == 0) {
      ASSERT_EQ(engine(third).send_stream_message(t_stream, "t" + std::to_string(i)), 0);
    }
    // Taken before the step, because the step moves the clock and the entry would then be later
    // than the send.
    sent_at.push_back(sim.time());
    sim.step();
  }
  // Longer than the 0.2 s delay, so that the messages sent last arrive too.
  sim.step_seconds(0.5);
  std::vector<std::string> from_b, from_t;
  for (const auto& r : got) {
    (r.uid == engine(broadcaster).local_uid() ? from_b : from_t).push_back(r.text);
    EXPECT_EQ(r.stream, r.uid == engine(broadcaster).local_uid() ? b_stream : t_stream);
  }
  ASSERT_EQ(from_b.size(), 60u) << "none lost, though every video frame is";
  ASSERT_EQ(from_t.size(), 20u);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(from_b[static_cast<std::size_t>(i)], "b" + std::to_string(i));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(from_t[static_cast<std::size_t>(i)], "t" + std::to_string(i * 3));
  // Pairs the n-th broadcaster message received with the n-th send time. This relies on the order
  // checked above, and the asserted count of 60 keeps the index within `sent_at`.
  int b_index = 0;
  for (const auto& r : got)
    if (r.text[0] == 'b') {
      const double delay = r.at - sent_at[static_cast<std::size_t>(b_index++)];
      // The 1e-9 absorbs rounding in the summed clock. The upper bound allows 2/60 s, about 0.033
      // s, on top of the delay, because a message can only be delivered when the simulation steps.
      EXPECT_GE(delay, 0.2 - 1e-9) << r.text << " came early";
      EXPECT_LT(delay, 0.2 + 2.0 / 60) << r.text << " came late";
    }
  EXPECT_EQ(engine(broadcaster).video_stats().frames_received, pictures);
}

// The stream made before the join stays valid through it: the same id is refused outside a channel
// and accepted once the cast is joined.
TEST_F(Streams, AMessageIsSentOnlyOnAStreamOfTheEngineInAChannelWithinTheLimits) {
  const int early = engine(audience).create_data_stream(true, true);
  EXPECT_EQ(early, 1) << "a stream can be made before the join";
  EXPECT_EQ(engine(audience).send_stream_message(early, "too soon"), result_of(RtcError::not_in_channel));
  EXPECT_TRUE(audience.logged(LogLevel::error, "RTC: stream message not sent: the engine is not in a channel"));
  cast();
  RtcEngine& a = engine(audience);
  // Only stream 1 exists at this point, so id 2 is unknown to the engine.
  EXPECT_EQ(a.send_stream_message(2, "x"), result_of(RtcError::invalid_argument));
  EXPECT_TRUE(audience.logged(LogLevel::error, "there is no data stream 2"));
  // The two ends of the size limit give different codes: an empty message is an invalid argument,
  // while 1025 bytes is a message too large. Exactly 1024 bytes still goes through.
  EXPECT_EQ(a.send_stream_message(early, ""), result_of(RtcError::invalid_argument));
  EXPECT_EQ(a.send_stream_message(early, std::string(1025, 'x')), result_of(RtcError::message_too_large));
  EXPECT_TRUE(audience.logged(LogLevel::error, "a message has 1 to 1024 bytes, not 1025"));
  EXPECT_EQ(a.send_stream_message(early, std::string(1024, 'x')), 0);
  // Together with the early stream 1, ids 2 to 5 make the five an engine may have, so the next
  // request is refused.
  for (int id = 2; id <= 5; ++id) EXPECT_EQ(a.create_data_stream(true, true), id);
  EXPECT_EQ(a.create_data_stream(true, true), result_of(RtcError::too_many_streams));
  int arrived = 0;
  // Registered after the send but before the step. Delivery happens in the step, so the handler
  // still hears the message, and a refused send that had leaked out would raise the count above 1.
  engine(broadcaster).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int length) {
    EXPECT_EQ(length, 1024);
    ++arrived;
  });
  sim.step();
  EXPECT_EQ(arrived, 1) << "only the message that was sent";
}

// Streams last until the engine leaves the channel: a leave gives every one back, so an engine
// that leaves and joins again and again always has its five (without it, the sixth join had none).
TEST_F(Streams, ALeaveGivesTheStreamsBackSoEveryJoinHasItsFive) {
  cast();
  RtcEngine& a = engine(audience);
  for (int cycle = 0; cycle < 3; ++cycle) {
    // Ids start from 1 again in each cycle, which shows that the leave resets the numbering as
    // well as the number of streams in use.
    for (int id = 1; id <= 5; ++id) ASSERT_EQ(a.create_data_stream(true, true), id) << "cycle " << cycle;
    EXPECT_EQ(a.create_data_stream(true, true), result_of(RtcError::too_many_streams));
    ASSERT_EQ(a.leave_channel(), 0);
    // The engine is outside a channel here too, yet the answer is about the stream: an unknown
    // stream is reported ahead of the missing channel. The test above gets `not_in_channel`
    // because its stream exists.
    EXPECT_EQ(a.send_stream_message(1, "given back"), result_of(RtcError::invalid_argument))
        << "a stream given back is no stream";
    join(audience);
  }
  const int stream = a.create_data_stream(true, true);
  EXPECT_EQ(stream, 1);
  int arrived = 0;
  engine(broadcaster).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { ++arrived; });
  EXPECT_EQ(a.send_stream_message(stream, "still carried"), 0);
  sim.step(2);
  EXPECT_EQ(arrived, 1);
}

// All events go into one list, so the final comparison checks both which handlers ran and in what
// order. The "first" handlers of the replaced pairs must leave no entry, while the added ones both
// run, in the order they were added.
TEST_F(Streams, SettingAHandlerReplacesTheLastAddingOneAddsToTheOthers) {
  std::vector<std::string> calls;
  RtcEngine& b = engine(broadcaster);
  // The handlers are in place before the broadcaster joins, since its own join success is the
  // first event expected.
  b.set_on_user_joined([&](std::uint32_t, int) { calls.push_back("first joined"); });
  b.set_on_user_joined([&](std::uint32_t, int) { calls.push_back("second joined"); });
  b.set_on_join_channel_success([&](const std::string&, std::uint32_t, int) { calls.push_back("first success"); });
  b.set_on_join_channel_success([&](const std::string&, std::uint32_t, int) { calls.push_back("second success"); });
  b.set_on_user_offline([&](std::uint32_t, RtcOfflineReason) { calls.push_back("first offline"); });
  b.set_on_user_offline([&](std::uint32_t, RtcOfflineReason) { calls.push_back("second offline"); });
  b.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { calls.push_back("message 1"); });
  b.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { calls.push_back("message 2"); });
  b.add_on_first_remote_video_decoded([&](std::uint32_t, int, int, int) { calls.push_back("video 1"); });
  b.add_on_first_remote_video_decoded([&](std::uint32_t, int, int, int) { calls.push_back("video 2"); });
  join(broadcaster);
  join(audience);
  // Lets the audience's first picture arrive before the message is sent, which puts the video
  // entries ahead of the message entries.
  sim.step();
  const int stream = engine(audience).create_data_stream(true, true);
  engine(audience).send_stream_message(stream, "hello");
  sim.step(10);
  engine(audience).leave_channel();
  sim.step();
  // The audience's camera brings the first picture the frame after its join.
  const std::vector<std::string> expected = {"second success", "second joined", "video 1",       "video 2",
                                             "message 1",      "message 2",     "second offline"};
  EXPECT_EQ(calls, expected);
}

// Subscribes to stream messages for as long as it lives.
class Listener : public Behaviour {
 public:
  int heard = 0;
  void on_first_frame() override {
    // Passing `*this` as the owner ties the subscription to this component's life. The engine must
    // already exist when the first frame runs, because the result of `get` is used without a
    // check.
    RtcEngine::get(app())->add_on_stream_message(*this, [this](std::uint32_t, int, const std::vector<std::uint8_t>&,
                                                               int) { ++heard; });
  }
};

TEST_F(Streams, AHandlerWithAnOwnerGoesWithItAndAFailingHandlerDoesNotStopTheOthers) {
  cast();
  RtcEngine& a = engine(audience);
  auto& listener = audience.add_node("Listener").add_component<Listener>();
  // Runs the listener's first frame, so its handler is registered ahead of the two added below.
  // The handler that throws then sits between two that must both still be called.
  sim.step();
  int after = 0;
  a.add_on_stream_message([](std::uint32_t, int, const std::vector<std::uint8_t>&, int) {
    throw std::runtime_error("bad message");
  });
  a.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { ++after; });
  EXPECT_EQ(a.stream_message_handlers(), 3);
  const int stream = engine(broadcaster).create_data_stream(true, true);
  engine(broadcaster).send_stream_message(stream, "one");
  sim.step();
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(audience.logged(LogLevel::error, "RTC stream message handler failed: bad message"));
  // `listener` refers to a component of this node, so from here on the test reads only the handler
  // count and `after`.
  audience.app().destroy(audience.node("Listener"));
  sim.step();
  EXPECT_EQ(a.stream_message_handlers(), 2);
  engine(broadcaster).send_stream_message(stream, "two");
  sim.step();
  EXPECT_EQ(after, 2) << "the owner is gone, the others are called";
}

TEST_F(Streams, AHandlerRemovedByAnotherDuringADeliveryIsNotCalled) {
  cast();
  RtcEngine& a = engine(audience);
  std::vector<std::string> calls;
  // Captured by reference, because the first handler is written before the id it has to remove is
  // known. The second handler must be added later than the first, so that its turn is still to
  // come when it is removed.
  RtcEngine::HandlerId second = 0;
  a.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) {
    calls.push_back("first");
    a.remove_handler(second);
    a.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { calls.push_back("added"); });
  });
  second = a.add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { calls.push_back("second"); });
  const int stream = engine(broadcaster).create_data_stream(true, true);
  engine(broadcaster).send_stream_message(stream, "one");
  sim.step();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << "the one added is called from the next message on";
  // During this message the first handler removes an id that is already gone and adds another
  // handler. Only the one added during message "one" is called, so "added" appears once and not
  // twice.
  engine(broadcaster).send_stream_message(stream, "two");
  sim.step();
  const std::vector<std::string> expected = {"first", "first", "added"};
  EXPECT_EQ(calls, expected);
}

}  // namespace

// The runner's send_stream_bytes step: the bytes arrive as they were given (a NUL, bytes that are
// not UTF-8, more than the engine's limit when the step goes past it), on the engine's newest
// stream or one it makes; without an engine, before the join or on a stream the engine does not
// have, the script stops at the step with the reason.
TEST_F(Streams, TheRunnersRawBytesStepSendsAnyBytesFromAnEngineInAChannel) {
  // Plays a script of one step and returns the error text, or an empty string on success. Each
  // call builds a new player, so the failing step is always number 0, as `place` expects.
  const auto play = [&](const std::string& step) -> std::string {
    try {
      ScriptPlayer player(audience.app(), Script::parse(parse_json(R"({"steps": [)" + step + "]}", "raw.json"), "raw.json"));
      player.play_due();
    } catch (const FileError& e) {
      return e.what();
    }
    return {};
  };
  const std::string place = "raw.json: at /steps/0/send_stream_bytes: ";
  // Has to come before any use of `engine(audience)`, which would create the engine whose absence
  // is tested here.
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "x"}})"), place + "the phone has no RTC engine (no cast was started on it)");
  // No simulation step follows, so the engine is still joining when the next script plays.
  engine(audience).join_channel("", "ward 7", "", 0);
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "x"}})"), place + "the phone's RTC engine is not in a channel yet (it is joining)");
  engine(audience).leave_channel();
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "x"}})"), place + "the phone's RTC engine is not in a channel");
  cast();
  std::vector<std::vector<std::uint8_t>> got;
  engine(broadcaster).add_on_stream_message([&](std::uint32_t, int stream, const std::vector<std::uint8_t>& data, int) {
    EXPECT_EQ(stream, 1);
    got.push_back(data);
  });
  // The escape sits in a raw string, so C++ leaves it alone and the JSON parser turns it into the
  // NUL byte. The text is then three bytes long.
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "a\u0000b"}})"), "");
  EXPECT_TRUE(audience.logged("send_stream_bytes: the engine had no data stream; made stream 1"));
  // Not valid UTF-8: ff never occurs in it, and c3 needs a continuation byte from 80 to bf, which
  // 28 is not.
  EXPECT_EQ(play(R"({"send_stream_bytes": {"hex": "ff 00 c3 28"}})"), "");
  // One byte above the 1024 that `send_stream_message` accepts, so it passes only because of
  // `over_limit`.
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "y", "repeat": 1025, "over_limit": true}})"), "");
  EXPECT_TRUE(audience.logged("send_stream_bytes: 1025 bytes sent on data stream 1"));
  EXPECT_EQ(play(R"({"send_stream_bytes": {"text": "x", "stream": 3}})"), place + "the phone's RTC engine has no data stream 3 (it has 1)");
  sim.step();
  // The three accepted sends arrive in a single step, and the refused one on stream 3 adds
  // nothing.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::vector<std::uint8_t>{'a', 0, 'b'}));
  EXPECT_EQ(got[1], (std::vector<std::uint8_t>{0xff, 0x00, 0xc3, 0x28}));
  EXPECT_EQ(got[2], std::vector<std::uint8_t>(1025, 'y')) << "past the limit of the sending engine, as asked";
  EXPECT_EQ(engine(audience).data_streams(), 1) << "the step made one stream and sent on it after";
}
