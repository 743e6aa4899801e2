// Class-wide notification lists: subscriptions tied to their behaviour's lifetime, the list run
// over a copy, failures contained. Widget events' listeners follow the same rule for what changes
// while they run: one table of cases runs on both.

#include <gtest/gtest.h>

#include <tuple>

#include "engine_test_types.h"
#include "platform/core/event.h"
#include "platform/core/notification.h"
#include "platform/files/registration.h"
#include "platform/sim/sim.h"

using namespace platform;
using enginetest::Pressable;

namespace {

// Logs "<label> heard <value>" when notified, then does what the test gave it to do.
class Listener : public Behaviour {
 public:
  std::string label;
  // Runs after the line is logged, so a listener that fails or frees something here still counts
  // as having heard the value. It may be left empty.
  std::function<void()> then;
  // The subscription is bound to this behaviour and ends with it, which is what makes capturing
  // `this` sound. Nothing stops a second subscription, and the id is not passed on, so a test that
  // has to unsubscribe calls the notification directly.
  void subscribe(Notification<int>& to) {
    to.subscribe(*this, [this](int value) {
      app().log().info(label + " heard " + std::to_string(value));
      if (then) then();
    });
  }
};

// Log lines of failures name the type as registered here, not by its class name:
// "NotificationListener.language changed failed on ...".
const Registration<Listener> listener_type("NotificationListener");

struct NotificationTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  // Its name is the middle part of the failure line. Being declared last, the list is destroyed
  // before the sim and the behaviours subscribed to it.
  Notification<int> changed{"language changed"};

  // The node and the label get the same name, so a failure line and a "heard" line can be matched
  // to one listener. The listener is not subscribed yet.
  Listener& listener(const std::string& label) {
    auto& l = phone.add_node(label).add_component<Listener>();
    l.label = label;
    return l;
  }
  int heard(const std::string& line) const { return phone.log().count(line); }
};

}  // namespace

TEST_F(NotificationTest, ASubscriberDestroyedWhileTheListRunsIsNotCalled) {
  // A node outside any scene, so that the test can free it at once, as no hook could.
  std::unique_ptr<Node> owner = Node::create(phone.app(), "Doomed");
  auto& doomed = owner->add_component<Listener>();
  doomed.label = "doomed";
  auto& first = listener("first");
  // Frees "doomed" when it is next in the running round. The round works on a copy that still
  // holds its subscription, so whether the owner lives has to be checked right before each call.
  first.then = [&] { owner.reset(); };
  first.subscribe(changed);
  doomed.subscribe(changed);
  listener("last").subscribe(changed);
  EXPECT_EQ(changed.size(), 3);

  // From here on the reference `doomed` dangles; only the log and the size of the list, down from
  // 3 to 2, tell what became of it.
  changed.notify(1);
  EXPECT_EQ(heard("first heard 1"), 1);
  EXPECT_EQ(heard("doomed heard"), 0);
  EXPECT_EQ(heard("last heard 1"), 1);
  EXPECT_EQ(changed.size(), 2) << "the destroyed subscriber's subscription is dropped";
}

// Adding and removing differ within a round. In round one "first" adds "late" and removes
// "dropped": "late" has to wait for round two, while "dropped" is skipped at once although the
// copy being run still holds it.
TEST_F(NotificationTest, SubscriptionsMadeOrRemovedWhileTheListRunsCountFromTheNextRound) {
  auto& first = listener("first");
  auto& late = listener("late");
  auto& dropped = listener("dropped");
  first.subscribe(changed);
  const auto dropped_id = changed.subscribe(dropped, [&](int v) {
    dropped.app().log().info("dropped heard " + std::to_string(v));
  });
  // Without this guard the second round would subscribe "late" once more.
  bool once = false;
  first.then = [&] {
    if (once) return;
    once = true;
    late.subscribe(changed);
    changed.unsubscribe(dropped_id);
  };

  changed.notify(1);
  EXPECT_EQ(heard("first heard 1"), 1);
  EXPECT_EQ(heard("late heard 1"), 0) << "added while the list ran";
  EXPECT_EQ(heard("dropped heard 1"), 0) << "removed while the list ran";

  changed.notify(2);
  EXPECT_EQ(heard("first heard 2"), 1);
  EXPECT_EQ(heard("late heard 2"), 1);
  EXPECT_EQ(heard("dropped heard 2"), 0);
}

// The list does not merge equal subscriptions: a single notify(7) calls the same behaviour twice.
TEST_F(NotificationTest, SubscribingTwiceMeansTwoCalls) {
  auto& twice = listener("twice");
  twice.subscribe(changed);
  twice.subscribe(changed);
  changed.notify(7);
  EXPECT_EQ(heard("twice heard 7"), 2);
}

// Each call's failure is caught on its own and logged with the subscriber's type, the
// notification's name and the node. The listener after the failing one is still called, and the
// failing one is called again in the next round.
TEST_F(NotificationTest, AFailingSubscriberIsLoggedAndTheOthersAreStillCalled) {
  auto& first = listener("first");
  auto& failing = listener("failing");
  failing.then = [] { throw Failure("no such language"); };
  first.subscribe(changed);
  failing.subscribe(changed);
  listener("last").subscribe(changed);

  changed.notify(3);
  EXPECT_TRUE(phone.logged(LogLevel::error,
                           "NotificationListener.language changed failed on 'failing': no such language"));
  EXPECT_EQ(heard("first heard 3"), 1);
  EXPECT_EQ(heard("last heard 3"), 1);
  changed.notify(4);
  EXPECT_EQ(heard("failing heard 4"), 1) << "a failure does not end the subscription";
}

TEST_F(NotificationTest, ASubscriberDestroyedAtTheEndOfAFrameHearsNothingMore) {
  auto& gone = listener("gone");
  gone.subscribe(changed);
  listener("stays").subscribe(changed);
  sim.step();
  // Only a request until the frame ends, so the notification right after it still reaches "gone".
  // The next step frees the behaviour, and its subscription goes with it.
  phone.app().destroy(gone.node());
  changed.notify(1);
  EXPECT_EQ(heard("gone heard 1"), 1) << "destruction takes effect at the end of the frame";
  sim.step();
  changed.notify(2);
  EXPECT_EQ(heard("gone heard 2"), 0);
  EXPECT_EQ(heard("stays heard 2"), 1);
}

namespace {

// A notification or a widget event, seen alike: listeners bound to a behaviour, removed by id, run.
struct Listeners {
  // The test owns its list through a pointer to this base, so the destructor has to be virtual.
  virtual ~Listeners() = default;
  // Returns the id that remove() takes.
  virtual std::uint64_t add(Behaviour& owner, std::function<void()> call) = 0;
  virtual void remove(std::uint64_t id) = 0;
  virtual void run() = 0;
};

struct NotificationListeners : Listeners {
  Notification<> list{"changed"};
  std::uint64_t add(Behaviour& owner, std::function<void()> call) override { return list.subscribe(owner, std::move(call)); }
  void remove(std::uint64_t id) override { list.unsubscribe(id); }
  void run() override { list.notify(); }
};

// Holds only a reference to the source, whose node the phone owns, so it must not outlive the
// phone.
struct EventListeners : Listeners {
  Pressable& source;
  explicit EventListeners(Pressable& source) : source(source) {}
  std::uint64_t add(Behaviour& owner, std::function<void()> call) override {
    return source.pressed.add_listener(owner, std::move(call));
  }
  void remove(std::uint64_t id) override { source.pressed.remove_listener(id); }
  // The source is passed along as the component to name when a listener without an owner fails.
  void run() override { source.pressed.invoke(source); }
};

// What the first listener does in the first run, to the listeners "first", "second" (whose
// behaviour is on a node the test can free at once, as no hook could) and "third".
enum class Deed { remove_second, remove_itself, remove_third_from_second, add_late, destroy_second };

// Both runs are lists of listener names in the order of their calls. The first shows what a change
// does to the run it happens in, the second what it leaves behind: a listener that removes itself
// is in the first list and missing from the second.
struct ChangeCase {
  const char* name;
  Deed deed;
  std::vector<std::string> first_run, second_run;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The bool picks what is tested: true for a widget event, false for a notification. Calls are
// recorded in `heard` and not in the log, so that their order can be compared.
struct ChangesWhileRunning : ::testing::TestWithParam<std::tuple<bool, ChangeCase>> {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  std::vector<std::string> heard;
};

}  // namespace

TEST_P(ChangesWhileRunning, AddedListenersWaitForTheNextRunRemovedOrGoneOnesAreNotCalled) {
  // Plain references rather than a structured binding: the lambdas below capture them.
  const bool event = std::get<0>(GetParam());
  const auto& c = std::get<1>(GetParam());
  std::unique_ptr<Listeners> list;
  if (event)
    list = std::make_unique<EventListeners>(phone.add_node("Source").add_component<Pressable>());
  else
    list = std::make_unique<NotificationListeners>();
  Listener& first = phone.add_node("first").add_component<Listener>();
  std::unique_ptr<Node> second_node = Node::create(phone.app(), "second");
  Listener& second = second_node->add_component<Listener>();
  Listener& third = phone.add_node("third").add_component<Listener>();

  // Declared before the listeners because these capture them by reference. The ids are read only
  // during a run, when all three are set; that is how "first" can remove "second", which is added
  // after it.
  std::uint64_t first_id = 0, second_id = 0, third_id = 0;
  bool done = false;
  first_id = list->add(first, [&] {
    heard.push_back("first");
    // exchange returns the old value: false on the first call, which goes on to the deed, and true
    // on later ones, which stop after recording the name.
    if (std::exchange(done, true)) return;
    switch (c.deed) {
      case Deed::remove_second: list->remove(second_id); break;
      case Deed::remove_itself: list->remove(first_id); break;
      // Left to the second listener below, so that the removal comes from the middle of the run
      // and not from its start.
      case Deed::remove_third_from_second: break;
      // Joins the end of the list, so the second run reads "first", "second", "third", "late".
      case Deed::add_late: list->add(third, [&] { heard.push_back("late"); }); break;
      case Deed::destroy_second: second_node.reset(); break;
    }
  });
  bool second_done = false;
  second_id = list->add(second, [&] {
    heard.push_back("second");
    // The deed is compared first, so second_done changes only in the case that uses it.
    if (c.deed == Deed::remove_third_from_second && !std::exchange(second_done, true)) list->remove(third_id);
  });
  third_id = list->add(third, [&] { heard.push_back("third"); });

  list->run();
  EXPECT_EQ(heard, c.first_run) << "the first run";
  heard.clear();
  list->run();
  EXPECT_EQ(heard, c.second_run) << "the next run";
}

// Two kinds of list times five changes gives ten tests, with names such as "Event_AddsOne". The
// prefix keeps the names unique, which GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    NotificationsAndEvents, ChangesWhileRunning,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            ChangeCase{"RemovesALaterOne", Deed::remove_second, {"first", "third"}, {"first", "third"}},
            ChangeCase{"RemovesItself", Deed::remove_itself, {"first", "second", "third"}, {"second", "third"}},
            ChangeCase{"ALaterOneRemovesTheNext", Deed::remove_third_from_second, {"first", "second"}, {"first", "second"}},
            ChangeCase{"AddsOne", Deed::add_late, {"first", "second", "third"}, {"first", "second", "third", "late"}},
            ChangeCase{"DestroysALaterOnesOwner", Deed::destroy_second, {"first", "third"}, {"first", "third"}})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) ? "Event_" : "Notification_") + std::get<1>(info.param).name;
    });

// An owner-bound listener's failure is the owner's; one without an owner is the event source's.
TEST(EventListeners, AFailingListenerIsLoggedOnItsOwnerAndTheOthersStillRun) {
  Sim sim;
  auto& phone = sim.add_phone();
  auto& source = phone.add_node("Button").add_component<Pressable>();
  auto& owner = phone.add_node("Owner").add_component<Listener>();
  int calls = 0;
  // Two of the three listeners throw. The last one, which counts its call, shows that the run gets
  // past both.
  source.pressed.add_listener(owner, [] { throw Failure("owned boom"); });
  source.pressed.add_listener([] { throw Failure("free boom"); });
  source.pressed.add_listener(owner, [&] { ++calls; });
  source.pressed.invoke(source);
  EXPECT_TRUE(phone.logged(LogLevel::error, "NotificationListener.listener failed on 'Owner': owned boom"));
  EXPECT_TRUE(phone.logged(LogLevel::error, "Pressable.listener failed on 'Button': free boom"));
  EXPECT_EQ(calls, 1);
  // Failing does not remove a listener.
  EXPECT_EQ(source.pressed.listener_count(), 3);
}

// A behaviour destroyed by the frame takes its listeners with it; the others stay.
TEST(EventListeners, AnOwnersListenersGoWithItAtTheEndOfTheFrame) {
  Sim sim;
  auto& phone = sim.add_phone();
  auto& source = phone.add_node("Button").add_component<Pressable>();
  auto& owner = phone.add_node("Owner").add_component<Listener>();
  int owned = 0, free = 0;
  source.pressed.add_listener(owner, [&] { ++owned; });
  source.pressed.add_listener([&] { ++free; });
  sim.step();
  // Destroys the behaviour alone, not its node; that is enough to end the listeners bound to it.
  // The call before the step still reaches both listeners, the one after it only the free one,
  // which ends at 2.
  phone.app().destroy(owner);
  source.pressed.invoke(source);
  EXPECT_EQ(owned, 1) << "destruction takes effect at the end of the frame";
  sim.step();
  source.pressed.invoke(source);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(free, 2);
  EXPECT_EQ(source.pressed.listener_count(), 1);
}
