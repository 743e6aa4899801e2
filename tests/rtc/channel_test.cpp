// Two phones in one channel of the in-process service: user ids, the join, arrival and departure
// events with their reasons, and when those events are delivered: in step 3 of the receiving
// App's frame, never inside the call that caused them.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/core/behaviour.h"
#include "platform/rtc/rtc_inbox.h"
#include "platform/rtc/rtc_service.h"
#include "rtc_fixture.h"

using namespace rtc_test;

namespace {

using Channel = TwoPhones;

TEST_F(Channel, TwoPhonesJoinGetIdsOfTheirOwnAndSeeEachOther) {
  Joins b, a;
  // The recorders are attached before either phone joins, so the first events are caught as well.
  record(broadcaster, b);
  record(audience, a);
  join(broadcaster);
  join(audience);
  sim.step();
  const std::uint32_t b_uid = engine(broadcaster).local_uid(), a_uid = engine(audience).local_uid();
  EXPECT_NE(b_uid, 0u);
  EXPECT_NE(a_uid, 0u);
  EXPECT_NE(a_uid, b_uid);
  // Whole lists are compared, so a repeated event, or a phone being told of its own arrival, would
  // fail here too.
  EXPECT_EQ(b.successes, std::vector<std::uint32_t>{b_uid});
  EXPECT_EQ(a.successes, std::vector<std::uint32_t>{a_uid});
  EXPECT_EQ(b.joined, std::vector<std::uint32_t>{a_uid}) << "the broadcaster sees the audience arrive";
  EXPECT_EQ(a.joined, std::vector<std::uint32_t>{b_uid}) << "the audience is told of the user already there";
  EXPECT_EQ(engine(audience).channel(), "ward 7");
}

TEST_F(Channel, JoinSuccessGivesTheChannelTheIdAndTheMillisecondsSinceTheJoin) {
  service->set_delay(0.25);
  std::string channel;
  std::uint32_t uid = 0;
  int elapsed = -1;
  engine(audience).set_on_join_channel_success([&](const std::string& c, std::uint32_t u, int e) {
    channel = c;
    uid = u;
    elapsed = e;
  });
  // The fixture's `join` runs the frames the join needs: the handler's values are checked right
  // after it, without a step in between.
  join(audience, "bay-2");
  EXPECT_EQ(channel, "bay-2");
  EXPECT_EQ(uid, engine(audience).local_uid());
  // The event waits for a frame to deliver it, so it may come up to about one frame, 17
  // milliseconds, away from the delay set above.
  EXPECT_NEAR(elapsed, 250, 17) << "a quarter of a second, to the frame";
}

TEST_F(Channel, ChannelsAreScopedByAppIdAndName) {
  Sim::Phone& other_project = phone("other project");
  // This engine is made by hand because it needs an App ID other than the fixture's `kAppId`.
  auto other = RtcEngine::get_or_create(other_project.app(), "another-app-id-77");
  ASSERT_TRUE(other);
  Sim::Phone& other_channel = phone("other channel");
  Joins b;
  record(broadcaster, b);
  join(broadcaster, "ward 7");
  other->enable_video();
  ASSERT_EQ(other->join_channel("", "ward 7", "", 0), 0);
  join(other_channel, "ward 8");
  // Nothing is expected to arrive, so a few frames are run to give a stray event the time to show
  // itself.
  sim.step(3);
  EXPECT_TRUE(b.joined.empty()) << "the same name of another App ID, or another name, is another channel";
  // One member under each App ID: two channels with the same name do not add up.
  EXPECT_EQ(service->members(kAppId, "ward 7"), 1);
  EXPECT_EQ(service->members("another-app-id-77", "ward 7"), 1);
}

// Each case builds a `Casting` of its own, since some of them destroy an engine or remove a phone
// and leave nothing for the next case to start from.
TEST(ChannelDepartures, LeavingTellsTheOthersWhy) {
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // get the phones through the argument.
    void (*go)(Casting&);
    RtcOfflineReason reason;
  };
  const Case cases[] = {
      {"leave", [](Casting& t) { t.engine(t.audience).leave_channel(); }, RtcOfflineReason::quit},
      {"destroy the engine", [](Casting& t) { RtcEngine::destroy(t.audience.app()); }, RtcOfflineReason::quit},
      {"the phone goes away", [](Casting& t) { t.sim.remove_phone(t.audience); }, RtcOfflineReason::dropped},
      {"audience role",
       [](Casting& t) { t.engine(t.audience).set_client_role(RtcClientRole::audience); },
       RtcOfflineReason::became_audience},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Casting t;
    Joins b;
    Casting::record(t.broadcaster, b);
    t.join(t.broadcaster);
    t.join(t.audience);
    t.sim.step();
    // The id is read before the departure, as afterwards the engine or even the whole phone may be
    // gone.
    const std::uint32_t uid = t.engine(t.audience).local_uid();
    c.go(t);
    // No frame has run since the departure, so the event must still be waiting for the
    // broadcaster's next one.
    EXPECT_TRUE(b.offline.empty()) << "not inside the call";
    t.sim.step();
    ASSERT_EQ(b.offline.size(), 1u);
    EXPECT_EQ(b.offline[0].first, uid);
    EXPECT_EQ(b.offline[0].second, c.reason);
    EXPECT_TRUE(t.broadcaster.logged("RTC: user " + std::to_string(uid) + " left channel 'ward 7' (" +
                                     std::string(offline_reason_name(c.reason)) + ")"));
  }
}

TEST_F(Channel, AnAudienceRoleUserIsNotSeenUntilItBroadcasts) {
  Joins b;
  record(broadcaster, b);
  join(broadcaster);
  // The role is set before the join, so there is no moment at which the others could see this
  // user.
  engine(audience).set_client_role(RtcClientRole::audience);
  join(audience);
  sim.step();
  EXPECT_TRUE(b.joined.empty());
  // Changing the role is enough to make the user appear: it reports an arrival to the others
  // without a second join.
  engine(audience).set_client_role(RtcClientRole::broadcaster);
  sim.step();
  EXPECT_EQ(b.joined, std::vector<std::uint32_t>{engine(audience).local_uid()});
}

TEST_F(Channel, EachArrivalCarriesTheInfoItsMemberJoinedWith) {
  std::vector<std::optional<std::string>> seen_by_broadcaster, seen_by_audience;
  // Both handlers look the info up while the arrival is being delivered, so it has to be known to
  // the engine before the handler is called.
  engine(broadcaster).set_on_user_joined(
      [&](std::uint32_t uid, int) { seen_by_broadcaster.push_back(engine(broadcaster).user_info(uid)); });
  engine(audience).set_on_user_joined(
      [&](std::uint32_t uid, int) { seen_by_audience.push_back(engine(audience).user_info(uid)); });
  join(broadcaster, "ward 7", "role=broadcaster");
  join(audience, "ward 7", "role=audience");
  sim.step();
  const std::uint32_t a_uid = engine(audience).local_uid();
  EXPECT_EQ(seen_by_broadcaster, (std::vector<std::optional<std::string>>{"role=audience"})) << "a new member";
  // The broadcaster joined first, so the two lists cover both ways of learning of a member: one
  // arrives later, the other was there before.
  EXPECT_EQ(seen_by_audience, (std::vector<std::optional<std::string>>{"role=broadcaster"})) << "one already there";

  // Seen again after a spell in the audience role, with the same info.
  engine(audience).set_client_role(RtcClientRole::audience);
  sim.step();
  EXPECT_FALSE(engine(broadcaster).user_info(a_uid)) << "gone from the channel as the others see it";
  engine(audience).set_client_role(RtcClientRole::broadcaster);
  sim.step();
  EXPECT_EQ(engine(broadcaster).user_info(a_uid), "role=audience");
  // The return counts as a second arrival and runs the handler again; the switch to the audience
  // role added nothing to the list.
  ASSERT_EQ(seen_by_broadcaster.size(), 2u);

  engine(broadcaster).leave_channel();
  // No step is run after leaving: the known users are dropped within the call itself, not in a
  // later frame.
  EXPECT_FALSE(engine(broadcaster).user_info(a_uid)) << "nobody is known once the engine left";
}

TEST_F(Channel, AssignedIdsAreUniqueAndAChosenIdThatIsTakenIsRefused) {
  std::set<std::uint32_t> ids;
  std::uint32_t in_ward_9 = 0;
  for (int i = 0; i < 5; ++i) {
    Sim::Phone& p = phone("phone " + std::to_string(i));
    // Phones 0, 2 and 4 go to "ward 9", phones 1 and 3 to "ward 7", so the ids are compared within
    // a channel and between the two.
    join(p, i % 2 ? "ward 7" : "ward 9");
    ids.insert(engine(p).local_uid());
    // Phone 0 stays in "ward 9", so its id is still in use when the late phone asks for it.
    if (i == 0) in_ward_9 = engine(p).local_uid();
  }
  EXPECT_EQ(ids.size(), 5u) << "across channels too";
  Sim::Phone& late = phone("late");
  // The call returns 0 although the id is taken: the request is accepted here, and the refusal
  // comes with a later frame as an error in the log and a return to idle.
  ASSERT_EQ(engine(late).join_channel("", "ward 9", "", in_ward_9), 0);
  sim.step();
  EXPECT_EQ(engine(late).channel_state(), RtcEngine::ChannelState::idle);
  EXPECT_TRUE(late.logged(LogLevel::error, "RTC: joining channel 'ward 9' failed: the user id " +
                                               std::to_string(in_ward_9) + " is taken in the channel"));
  // A refused join leaves the engine idle, so the same engine can try again without leaving first.
  ASSERT_EQ(engine(late).join_channel("", "ward 9", "", 4242), 0);
  sim.step();
  EXPECT_EQ(engine(late).local_uid(), 4242u) << "a free one is taken";
  Sim::Phone& after = phone("after");
  join(after, "ward 9");
  EXPECT_NE(engine(after).local_uid(), 4242u);
}

TEST_F(Channel, BadJoinsAreRefusedWithTheirReason) {
  // The name of 65 characters is one over the limit. The last name ends in the two UTF-8 bytes of
  // an accented e, which shows that letters outside ASCII are refused.
  const std::pair<std::string, std::string> names[] = {
      {"", "a channel name is not empty"},
      {std::string(65, 'a'), "a channel name has at most 64 characters"},
      {"ward/7", "a channel name has letters, digits, space and"},
      {"caf\xc3\xa9", "a channel name has letters, digits, space and"},
  };
  for (const auto& [name, why] : names) {
    // A bad name is refused inside the call, by its result and with the engine still idle, unlike
    // a taken id, which only shows after a frame.
    EXPECT_EQ(engine(audience).join_channel("", name, "", 0), result_of(RtcError::invalid_argument)) << name;
    EXPECT_TRUE(audience.logged(LogLevel::error, why)) << name;
    EXPECT_EQ(engine(audience).channel_state(), RtcEngine::ChannelState::idle);
  }
  join(audience);
  // The name is a good one this time; the engine's own state is the reason for the refusal, hence
  // a different error code.
  EXPECT_EQ(engine(audience).join_channel("", "ward 8", "", 0), result_of(RtcError::join_rejected));
  EXPECT_TRUE(audience.logged(LogLevel::error, "the engine is in channel 'ward 7'; leave it first"));
}

TEST_F(Channel, AfterLeavingNothingOfTheChannelIsDeliveredAndARejoinIsANewUser) {
  service->set_delay(0.1);
  Joins a;
  record(audience, a);
  join(broadcaster);
  join(audience);
  // Every delivery is now delayed, so some frames are run for the arrivals to land before anything
  // is put on the way.
  sim.step(10);
  const std::uint32_t first = engine(audience).local_uid();
  const int stream = engine(broadcaster).create_data_stream(true, true);
  int messages = 0;
  engine(audience).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { ++messages; });
  // The order matters: the message and the broadcaster's departure are sent while the audience is
  // still a member, and the audience leaves before a frame could deliver either of them.
  engine(broadcaster).send_stream_message(stream, "on the way");
  engine(broadcaster).leave_channel();
  engine(audience).leave_channel();
  // These frames give the delayed deliveries time to come due; with too few of them the checks
  // below would pass without proving anything.
  sim.step(20);
  EXPECT_EQ(messages, 0) << "the message and the departure were still on the way";
  EXPECT_TRUE(a.offline.empty());
  join(audience);
  // Rejoining the same channel does not bring back the old id.
  EXPECT_NE(engine(audience).local_uid(), first);
}

// Notes where in the frame the engine's handlers run: after step 2's input, before step 4's UI.
struct Phases {
  std::string now = "between frames";
  void watch(App& app) {
    // Each hook names the stretch of the frame that follows it. A handler that runs after the
    // input hook and before the one for UI events reads "step 3"; one called directly from the
    // test's body reads "between frames".
    app.add_frame_step(FrameStep::input, "phase", [this] { now = "step 3"; });
    app.add_frame_step(FrameStep::ui_events, "phase", [this] { now = "after step 3"; });
    app.add_frame_step(FrameStep::commit, "phase", [this] { now = "between frames"; });
  }
};

// Sends a message from the per-frame hook, and records when its own engine's handlers ran.
class Sender : public Behaviour {
 public:
  // Zero or less means there is no stream to send on, and the update does nothing.
  int stream = 0;
  bool sending = false;
  void on_update() override {
    if (stream <= 0) return;
    // The flag is up only while the send call runs, so a handler that sees it set was called from
    // inside that call.
    sending = true;
    RtcEngine::get(app())->send_stream_message(stream, "from the update");
    sending = false;
  }
};

TEST_F(Channel, EventsArriveInStepThreeOfTheReceiverNeverInsideTheCall) {
  Phases b_phase, a_phase;
  b_phase.watch(broadcaster.app());
  a_phase.watch(audience.app());
  auto& sender = broadcaster.add_node("Sender").add_component<Sender>();
  std::vector<std::string> seen;
  bool inside_call = false;
  engine(broadcaster).set_on_join_channel_success([&](const std::string&, std::uint32_t, int) {
    seen.push_back("broadcaster join success in " + b_phase.now + (inside_call ? ", inside the call" : ""));
  });
  engine(broadcaster).set_on_user_joined(
      [&](std::uint32_t, int) { seen.push_back("broadcaster user joined in " + b_phase.now); });
  engine(audience).set_on_user_joined(
      [&](std::uint32_t, int) { seen.push_back("audience user joined in " + a_phase.now); });
  engine(audience).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) {
    seen.push_back("audience stream message in " + a_phase.now + (sender.sending ? ", inside the call" : ""));
  });

  engine(broadcaster).enable_video();
  // The flag brackets the call alone. The engine is joined directly here, not with the fixture's
  // `join`, which would run frames before `seen` could be checked.
  inside_call = true;
  engine(broadcaster).join_channel("", "ward 7", "", 0);
  inside_call = false;
  EXPECT_TRUE(seen.empty());
  sim.step();
  join(audience);
  sim.step();
  // The stream is opened only once the audience is in the channel, so that the message has a
  // receiver.
  sender.stream = engine(broadcaster).create_data_stream(true, true);
  // A single frame runs with the stream set, so exactly one message is sent. The broadcaster's
  // phone runs first, and its message reaches step 3 of the audience's turn in the same frame.
  sim.step();
  sender.stream = 0;
  // The phones run one after the other in each frame: the broadcaster hears of the audience in
  // the frame after the audience joined, before the audience itself hears back.
  const std::vector<std::string> expected = {
      "broadcaster join success in step 3",
      "broadcaster user joined in step 3",
      "audience user joined in step 3",
      "audience stream message in step 3",
  };
  EXPECT_EQ(seen, expected);
}

// A backend that fills the inbox from a thread of its own, as a network backend does.
class ThreadedService final : public RtcService {
 public:
  // A membership that ignores whatever the engine sends, as the test concerns only what comes in
  // through the inbox.
  struct Quiet final : RtcMembership {
    void send_message(int, std::vector<std::uint8_t>) override {}
    void send_frame(std::shared_ptr<const VideoFrame>) override {}
    void set_visible(bool) override {}
    void leave(RtcOfflineReason) override {}
  };
  std::string name() const override { return "threaded test service"; }
  // The clock stands still, so a delivery that had to wait for a later time would never come due.
  double now() const override { return 0.0; }
  std::unique_ptr<RtcMembership> join(RtcJoinRequest request) override {
    // The inbox is kept so that the test can post to it the way a service would.
    inbox = request.inbox;
    return std::make_unique<Quiet>();
  }
  // It is null until an engine joins, so the test has to call `join_channel` before it takes the
  // pointer for its thread.
  std::shared_ptr<RtcInbox> inbox;
};

TEST(RtcInboxThreads, DeliveriesPostedFromAnotherThreadArriveInOrderOnTheFrameLoop) {
  Sim sim;
  Sim::Phone& p = sim.add_phone();
  auto service = std::make_shared<ThreadedService>();
  use_rtc_service(p.app(), service);
  auto engine = RtcEngine::get_or_create(p.app(), kAppId);
  std::vector<std::uint32_t> arrived;
  std::uint32_t joined_as = 0;
  engine->set_on_join_channel_success([&](const std::string&, std::uint32_t uid, int) { joined_as = uid; });
  engine->set_on_user_joined([&](std::uint32_t uid, int) { arrived.push_back(uid); });
  engine->join_channel("", "ward 7", "", 0);
  // The version carries the service's name, which confirms that the engine runs on the backend set
  // above.
  EXPECT_EQ(engine->version(), "1.0.0 (threaded test service)");
  // The thread holds a shared pointer of its own, so the inbox lives as long as the thread posts
  // to it.
  std::thread network([inbox = service->inbox] {
    inbox->post(RtcJoined{77});
    for (std::uint32_t uid = 100; uid < 1100; ++uid) inbox->post(RtcUserJoined{uid});
  });
  // The limit on frames ends the loop if a delivery is lost; the size check below then fails
  // instead of the test hanging.
  std::size_t frames = 0;
  while (arrived.size() < 1000 && frames++ < 10000) sim.step();
  // The thread is joined before the first ASSERT: a failed one returns from the test, and
  // destroying a thread that is still joinable ends the program.
  network.join();
  // One more frame gives a surplus or repeated arrival the chance to be counted.
  sim.step();
  EXPECT_EQ(joined_as, 77u);
  ASSERT_EQ(arrived.size(), 1000u);
  // Ids were posted in ascending order from 100 to 1099, so entry 0 has to be 100 and entry 999
  // has to be 1099; a swap or a gap shows at its index.
  for (std::size_t i = 0; i < arrived.size(); ++i) ASSERT_EQ(arrived[i], 100 + i);
}

// A receiver that runs no frames keeps a sender's newest frames only; messages, arrivals and the
// other sender's frames are all kept, in order.
TEST(RtcInboxFrames, AStalledReceiverKeepsEachSendersNewestFramesAndEverythingElse) {
  // The inbox is used by itself, with no engine or frame loop to empty it while it fills.
  RtcInbox inbox;
  const auto frame = [](std::int64_t timestamp) {
    auto f = std::make_shared<VideoFrame>();
    f->timestamp = timestamp;
    return f;
  };
  inbox.post(RtcUserJoined{1});
  for (int i = 0; i < 100; ++i) {
    inbox.post(RtcVideo{1, frame(i)});
    if (i % 20 == 0) inbox.post(RtcStreamMessage{1, 3, {static_cast<std::uint8_t>(i)}});
    // The second sender's three frames come early, among the first sender's oldest. A limit shared
    // by both senders would push them out; a limit for each keeps them.
    if (i < 3) inbox.post(RtcVideo{2, frame(1000 + i)});
  }
  std::vector<std::int64_t> first_sender, second_sender;
  std::vector<int> messages;
  const auto all = inbox.take_due(0.0);
  // The arrival was posted before everything else and must still be in front, although many later
  // frames were dropped.
  ASSERT_TRUE(std::holds_alternative<RtcUserJoined>(all.front()));
  for (const RtcDelivery& d : all) {
    if (const auto* v = std::get_if<RtcVideo>(&d)) (v->uid == 1 ? first_sender : second_sender).push_back(v->frame->timestamp);
    if (const auto* m = std::get_if<RtcStreamMessage>(&d)) messages.push_back(m->data.at(0));
  }
  // Eight frames are kept for a sender: of 0 to 99 those are 92 to 99, still oldest first.
  EXPECT_EQ(first_sender, (std::vector<std::int64_t>{92, 93, 94, 95, 96, 97, 98, 99}));
  EXPECT_EQ(second_sender, (std::vector<std::int64_t>{1000, 1001, 1002}));
  EXPECT_EQ(messages, (std::vector<int>{0, 20, 40, 60, 80}));
}

TEST_F(Channel, AHandlerThatDestroysTheEngineEndsTheDelivery) {
  int arrivals = 0;
  join(broadcaster);
  join(audience);
  Sim::Phone& third = phone("third");
  // The handler destroys the very engine that is calling it, so the delivery has to notice this
  // before it goes on to its next event.
  engine(broadcaster).set_on_user_joined([&](std::uint32_t, int) {
    ++arrivals;
    RtcEngine::destroy(broadcaster.app());
  });
  engine(third).enable_video();
  engine(third).join_channel("", "ward 7", "", 0);
  Sim::Phone& fourth = phone("fourth");
  // The third and fourth phones join by direct calls, not with the fixture's `join`, which would
  // run frames in between; so both arrivals are waiting when the broadcaster's next delivery
  // starts.
  engine(fourth).join_channel("", "ward 7", "", 0);
  sim.step(3);
  EXPECT_EQ(arrivals, 1) << "the second arrival came in the same delivery, after the engine was gone";
  // `get` finds no engine and does not make a new one, so the destruction inside the handler has
  // taken full effect.
  EXPECT_FALSE(RtcEngine::get(broadcaster.app()));
}

}  // namespace
