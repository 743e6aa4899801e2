/*
 * Carries channel traffic between members within one process. Joining adds a member to a channel
 * and returns a membership, through which it sends, hides and leaves; events go into the other
 * members' inboxes with the time they fall due, which is now plus the delay. The service and its
 * memberships share one state, so a membership keeps working after the service is gone. One mutex
 * guards the channels, the random numbers and the adjustable options, and the state's own helpers
 * expect the caller to hold it.
 */
#include "platform/rtc/in_process_service.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/failure.h"

namespace platform {

struct InProcessService::State {
  struct Member {
    std::uint32_t uid;
    bool visible;
    std::shared_ptr<RtcInbox> inbox;
    std::string info;
  };
  using ChannelKey = std::pair<std::string, std::string>;

  // The seed is read from options because o has been moved from by then. Members are initialised
  // in the order they are declared, so options has to stay above random.
  explicit State(InProcessServiceOptions o) : options(std::move(o)), random(options.seed) {
    // Without a clock from the caller, time is in seconds since this state was made.
    if (!options.clock) {
      const auto start = std::chrono::steady_clock::now();
      options.clock = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    }
  }

  // Runs with the mutex held, so a clock passed in must not call service methods that lock it.
  double due() const { return options.clock() + options.delay; }

  // Posts to every member of the channel but `from`.
  template <class Make>
  void to_others(const ChannelKey& key, std::uint32_t from, Make make) {
    // The time is taken once, so one event falls due for all its receivers together. Hidden
    // members receive it too.
    auto it = channels.find(key);
    if (it == channels.end()) return;
    const double at = due();
    for (const auto& m : it->second)
      if (m.uid != from) make(m, at);
  }

  // The pointer leads into the channel's vector, and adding or removing members can invalidate it:
  // use it under the lock and before any such change.
  Member* find(const ChannelKey& key, std::uint32_t uid) {
    auto it = channels.find(key);
    if (it == channels.end()) return nullptr;
    for (auto& m : it->second)
      if (m.uid == uid) return &m;
    return nullptr;
  }

  mutable std::mutex mutex;
  InProcessServiceOptions options;
  std::mt19937 random;
  std::uint32_t last_uid = 0;
  std::map<ChannelKey, std::vector<Member>> channels;
};

namespace {

class Membership final : public RtcMembership {
 public:
  Membership(std::shared_ptr<InProcessService::State> state, InProcessService::State::ChannelKey key, std::uint32_t uid)
      : state_(std::move(state)), key_(std::move(key)), uid_(uid) {}
  // Does nothing after an explicit leave(), so the others hear one reason only.
  ~Membership() override { leave(RtcOfflineReason::dropped); }

  void send_message(int stream_id, std::vector<std::uint8_t> data) override {
    const std::lock_guard lock(state_->mutex);
    // left_ is tested under the lock, so nothing more is sent once leave() has returned.
    if (left_) return;
    state_->to_others(key_, uid_, [&](const auto& m, double at) { m.inbox->post(RtcStreamMessage{uid_, stream_id, data}, at); });
  }

  void send_frame(std::shared_ptr<const VideoFrame> frame) override {
    const std::lock_guard lock(state_->mutex);
    if (left_) return;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    state_->to_others(key_, uid_, [&](const auto& m, double at) {
      // Each receiver gets its own draw, so one may lose a frame that another gets. At a loss of
      // 0.25 a draw of 0.2 loses the frame and 0.3 keeps it; at 0 nothing is drawn and the random
      // sequence does not advance.
      if (state_->options.video_loss > 0.0 && chance(state_->random) < state_->options.video_loss) return;
      m.inbox->post(RtcVideo{uid_, frame}, at);
    });
  }

  void set_visible(bool visible) override {
    const std::lock_guard lock(state_->mutex);
    auto* me = left_ ? nullptr : state_->find(key_, uid_);
    // Setting the present state again posts nothing. A hidden member stays in the channel, goes on
    // receiving and can still send.
    if (!me || me->visible == visible) return;
    me->visible = visible;
    state_->to_others(key_, uid_, [&](const auto& m, double at) {
      if (visible)
        m.inbox->post(RtcUserJoined{uid_, me->info}, at);
      else
        m.inbox->post(RtcUserOffline{uid_, RtcOfflineReason::became_audience}, at);
    });
  }

  void leave(RtcOfflineReason reason) override {
    const std::lock_guard lock(state_->mutex);
    if (left_) return;
    left_ = true;
    auto* me = state_->find(key_, uid_);
    // Read before the erase, after which me no longer points to this member. One that was hidden
    // leaves without notice to the others.
    const bool seen = me && me->visible;
    auto& members = state_->channels[key_];
    std::erase_if(members, [&](const auto& m) { return m.uid == uid_; });
    if (seen)
      state_->to_others(key_, uid_, [&](const auto& m, double at) { m.inbox->post(RtcUserOffline{uid_, reason}, at); });
    // The last member takes the channel with it, so the map holds only channels in use.
    if (members.empty()) state_->channels.erase(key_);
  }

 private:
  std::shared_ptr<InProcessService::State> state_;
  InProcessService::State::ChannelKey key_;
  std::uint32_t uid_;
  bool left_ = false;
};

}  // namespace

InProcessService::InProcessService(InProcessServiceOptions options)
    : state_(std::make_shared<State>(std::move(options))) {}

InProcessService::~InProcessService() = default;

std::shared_ptr<InProcessService> InProcessService::process_wide() {
  // The process's own network: every App of the process reaches the same channels through it.
  static const auto service = std::make_shared<InProcessService>();
  return service;
}

void InProcessService::set_delay(double seconds) {
  // Written as a negation so that NaN is refused as well.
  if (!(seconds >= 0.0)) throw Failure("a delay is 0 seconds or more");
  const std::lock_guard lock(state_->mutex);
  // Applies to later posts only. Going from 0.5 to 0.1 can make a later event due first: one sent
  // at 1.0 is due at 1.5, one sent at 1.2 at 1.3.
  state_->options.delay = seconds;
}

void InProcessService::set_video_loss(double chance) {
  if (!(chance >= 0.0 && chance <= 1.0)) throw Failure("a chance of loss is from 0 to 1");
  const std::lock_guard lock(state_->mutex);
  state_->options.video_loss = chance;
}

// Takes no lock: the clock is settled when the state is built, and the setters leave it alone.
double InProcessService::now() const { return state_->options.clock(); }

// A uid of 0 asks for a free one. When a chosen id is taken, the reason goes to the inbox and the
// result is null. The request must carry an inbox.
std::unique_ptr<RtcMembership> InProcessService::join(RtcJoinRequest request) {
  const std::lock_guard lock(state_->mutex);
  State::ChannelKey key{request.app_id, request.channel};
  const double at = state_->due();
  if (request.uid != 0 && state_->find(key, request.uid)) {
    request.inbox->post(RtcJoinFailed{"the user id " + std::to_string(request.uid) + " is taken in the channel"}, at);
    return nullptr;
  }
  std::uint32_t uid = request.uid;
  if (uid == 0) {
    // Skips ids that members chose themselves.
    bool taken = true;
    while (taken) {
      // With last_uid at 4 and 5 in use, the first try gives 5 and the second 6. The search covers
      // every channel, whereas a chosen id only has to be free in its own.
      uid = ++state_->last_uid;
      taken = false;
      for (const auto& [k, members] : state_->channels)
        taken = taken || std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.uid == uid; });
    }
  }
  auto& members = state_->channels[key];
  request.inbox->post(RtcJoined{uid}, at);
  // Runs before the newcomer is added, so it is not told of itself. A hidden newcomer is not
  // announced but still learns of the visible members.
  for (const auto& m : members) {
    if (m.visible) request.inbox->post(RtcUserJoined{m.uid, m.info}, at);
    if (request.visible) m.inbox->post(RtcUserJoined{uid, request.info}, at);
  }
  members.push_back({uid, request.visible, request.inbox, request.info});
  return std::make_unique<Membership>(state_, std::move(key), uid);
}

// Counts hidden members too. Looking up with find() creates no entry for an unknown channel, as
// operator[] would.
int InProcessService::members(const std::string& app_id, const std::string& channel) const {
  const std::lock_guard lock(state_->mutex);
  auto it = state_->channels.find({app_id, channel});
  return it == state_->channels.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace platform
