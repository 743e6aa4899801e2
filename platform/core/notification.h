#pragma once
// Notification: a class-wide list that behaviours subscribe to (the safe area changed, the
// language changed, the AR camera has a new frame). Kept in the App's slot of the class it
// belongs to, so each phone has its own:
//
//   struct Shared { Notification<> language_changed{"language changed"}; };
//   static Shared& shared(App& app) { return app.state<Shared>(); }
//   ...
//   shared(app()).language_changed.subscribe(*this, [this] { relabel(); });
//
// A subscription lives as long as its subscriber: once the behaviour is destroyed it is skipped,
// and dropped from the list. Notifying runs over a copy of the list, so a subscriber may
// subscribe or unsubscribe (itself or others) from its call: one added is called from the next
// notification on, one removed or destroyed while the list runs is not called. Each call runs in
// its own guard: a failure is logged as "<type>.<notification> failed on '<path>': ..." and the
// other subscribers are still called. Subscribing twice means two calls.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace platform {

template <class... A>
class Notification {
 public:
  using Id = std::uint64_t;

  // `name` stands for the hook in the log line of a failed call.
  explicit Notification(std::string name) : name_(std::move(name)) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  Id subscribe(Behaviour& subscriber, std::function<void(A...)> call) {
    drop_gone();
    auto entry = std::make_shared<Subscription>(Subscription{next_id_++, Handle<Behaviour>(subscriber), std::move(call)});
    subscriptions_.push_back(entry);
    return entry->id;
  }

  void unsubscribe(Id id) {
    std::erase_if(subscriptions_, [id](const auto& s) {
      if (s->id != id) return false;
      s->removed = true;
      return true;
    });
  }

  void notify(const A&... values) {
    const auto running = subscriptions_;
    for (const auto& s : running) {
      Behaviour* subscriber = s->subscriber.try_get();
      if (s->removed || !subscriber) continue;
      subscriber->app().guarded(subscriber, name_, [&] { s->call(values...); });
    }
    drop_gone();
  }

  // Subscriptions whose behaviour is still there.
  int size() const {
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(),
                                          [](const auto& s) { return !s->subscriber.empty(); }));
  }

 private:
  struct Subscription {
    Id id;
    Handle<Behaviour> subscriber;
    std::function<void(A...)> call;
    bool removed = false;
  };

  void drop_gone() {
    std::erase_if(subscriptions_, [](const auto& s) { return s->subscriber.empty(); });
  }

  std::string name_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  Id next_id_ = 1;
};

}  // namespace platform
