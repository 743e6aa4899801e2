// Class-wide notification lists: subscriptions tied to their behaviour's lifetime, the list run
// over a copy, failures contained.

#include <gtest/gtest.h>

#include "platform/core/notification.h"
#include "platform/files/registration.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Logs "<label> heard <value>" when notified, then does what the test gave it to do.
class Listener : public Behaviour {
 public:
  std::string label;
  std::function<void()> then;
  // Registers the listener itself as owner, so the subscription ends with it; the id that comes
  // back is dropped here.
  void subscribe(Notification<int>& to) {
    to.subscribe(*this, [this](int value) {
      app().log().info(label + " heard " + std::to_string(value));
      // Runs after the line is logged, so a listener whose action throws still counts as having
      // heard the value.
      if (then) then();
    });
  }
};

const Registration<Listener> listener_type("NotificationListener");

struct NotificationTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  // This name, like the registered type name above, is part of the error line the failure test
  // expects.
  Notification<int> changed{"language changed"};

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
  // first subscribes before doomed, so this frees doomed's node and component before its turn
  // comes. From here on the doomed reference must not be used.
  first.then = [&] { owner.reset(); };
  first.subscribe(changed);
  doomed.subscribe(changed);
  listener("last").subscribe(changed);
  EXPECT_EQ(changed.size(), 3);

  changed.notify(1);
  EXPECT_EQ(heard("first heard 1"), 1);
  EXPECT_EQ(heard("doomed heard"), 0);
  EXPECT_EQ(heard("last heard 1"), 1);
  EXPECT_EQ(changed.size(), 2) << "the destroyed subscriber's subscription is dropped";
}

TEST_F(NotificationTest, SubscriptionsMadeOrRemovedWhileTheListRunsCountFromTheNextRound) {
  auto& first = listener("first");
  auto& late = listener("late");
  auto& dropped = listener("dropped");
  first.subscribe(changed);
  // Subscribed directly rather than through Listener::subscribe, because the id is needed to
  // unsubscribe later.
  const auto dropped_id = changed.subscribe(dropped, [&](int v) {
    dropped.app().log().info("dropped heard " + std::to_string(v));
  });
  bool once = false;
  first.then = [&] {
    // Without this guard the second round would subscribe late again and unsubscribe an id that is
    // already gone.
    if (once) return;
    once = true;
    late.subscribe(changed);
    changed.unsubscribe(dropped_id);
  };

  // The round starts with first and dropped. first changes the list before dropped's turn: a
  // removal counts at once, while an addition waits for the next round.
  changed.notify(1);
  EXPECT_EQ(heard("first heard 1"), 1);
  EXPECT_EQ(heard("late heard 1"), 0) << "added while the list ran";
  EXPECT_EQ(heard("dropped heard 1"), 0) << "removed while the list ran";

  changed.notify(2);
  EXPECT_EQ(heard("first heard 2"), 1);
  EXPECT_EQ(heard("late heard 2"), 1);
  EXPECT_EQ(heard("dropped heard 2"), 0);
}

// Subscriptions are not merged: the same behaviour with the same handler holds two, and one notify
// logs two lines.
TEST_F(NotificationTest, SubscribingTwiceMeansTwoCalls) {
  auto& twice = listener("twice");
  twice.subscribe(changed);
  twice.subscribe(changed);
  changed.notify(7);
  EXPECT_EQ(heard("twice heard 7"), 2);
}

TEST_F(NotificationTest, AFailingSubscriberIsLoggedAndTheOthersAreStillCalled) {
  auto& first = listener("first");
  auto& failing = listener("failing");
  failing.then = [] { throw Failure("no such language"); };
  first.subscribe(changed);
  failing.subscribe(changed);
  listener("last").subscribe(changed);

  changed.notify(3);
  // The message is built from the registered type, the notification's name, the node's name and
  // the exception's text.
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
  // Only marks the node for destruction, unlike the unique_ptr reset in the first test. The notify
  // before the next step still reaches it, the one after does not.
  phone.app().destroy(gone.node());
  changed.notify(1);
  EXPECT_EQ(heard("gone heard 1"), 1) << "destruction takes effect at the end of the frame";
  sim.step();
  changed.notify(2);
  EXPECT_EQ(heard("gone heard 2"), 0);
  EXPECT_EQ(heard("stays heard 2"), 1);
}
