// The RTC engine's deliveries on the frame loop: what the service brought, each event to its
// handlers in their own guards, in the order it came.

#include <algorithm>
#include <variant>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_inbox.h"
#include "platform/rtc/rtc_service.h"

namespace platform {

// Runs the engine's step of a frame: deliver() takes the due events from the inbox, the visit
// picks the on() overload for the event's type, and that overload brings the engine's own state up
// to date before handlers run, so a handler that asks the engine gets the new answer. A handler
// may leave the channel or destroy the engine, so destroyed_ and the inbox are checked again
// between calls. Single handlers are called through a copy, the accumulating ones through
// call_added.
template <class H, class... A>
void RtcEngine::call_added(AddedList<H>& list, const char* event, const A&... values) {
  // Entries whose owner is gone are pruned here, at the next event, not when the owner dies.
  std::erase_if(list, [](const auto& a) { return a->owned && !a->owner; });
  // Over a copy: a handler may add or remove handlers; one removed meanwhile is not called.
  const auto running = list;
  // The copy shares the entries, so a handler that removes itself stays alive until it returns;
  // one added meanwhile waits for the next event.
  for (const auto& a : running) {
    if (destroyed_) return;
    const bool still_there = std::any_of(list.begin(), list.end(), [&](const auto& b) { return b == a; });
    if (!still_there || (a->owned && !a->owner)) continue;
    Behaviour* owner = a->owner.try_get();
    const std::string hook = owner ? std::string(event) : "RTC " + std::string(event) + " handler";
    app_.guarded(owner, hook, [&] { a->call(values...); });
  }
}

void RtcEngine::deliver() {
  if (destroyed_) return;
  // Held locally, the old inbox cannot be freed and its address reused, so comparing it with
  // inbox_ shows a rejoin as surely as a leave.
  if (auto inbox = inbox_) {
    for (auto& delivery : inbox->take_due(service_->now())) {
      // A handler left the channel or destroyed the engine: the rest belongs to that channel.
      if (destroyed_ || inbox_ != inbox) break;
      std::visit([this](const auto& d) { on(d); }, delivery);
    }
  }
  if (destroyed_) return;
  capture_camera();
  draw_surfaces();
}

void RtcEngine::on(const RtcJoined& joined) {
  if (!membership_) {
    on(RtcJoinFailed{"the service took the user in but gave it no place in the channel"});
    return;
  }
  state_ = ChannelState::joined;
  uid_ = joined.uid;
  write(rtc_log::info, "RTC: joined channel '" + channel_ + "' as user " + std::to_string(uid_));
  if (auto handler = on_join_success_) {
    // Copied because the handler may call leave_channel, which clears channel_ and uid_ while it
    // still reads its arguments.
    const std::string channel = channel_;
    const std::uint32_t uid = uid_;
    const int elapsed = elapsed_ms();
    app_.guarded(nullptr, "RTC join success handler", [&] { handler(channel, uid, elapsed); });
  }
}

void RtcEngine::on(const RtcJoinFailed& failed) {
  write(rtc_log::error, "RTC: joining channel '" + channel_ + "' failed: " + failed.reason);
  left_channel();
}

void RtcEngine::on(const RtcUserJoined& user) {
  users_[user.uid] = user.info;
  write(rtc_log::info, "RTC: user " + std::to_string(user.uid) + " joined channel '" + channel_ + "'");
  if (auto handler = on_user_joined_) {
    const int elapsed = elapsed_ms();
    app_.guarded(nullptr, "RTC user joined handler", [&] { handler(user.uid, elapsed); });
  }
}

void RtcEngine::on(const RtcUserOffline& user) {
  users_.erase(user.uid);
  latest_.erase(user.uid);
  // Forgetting this too lets a user who comes back raise the first-picture event again.
  decoded_.erase(user.uid);
  write(rtc_log::info, "RTC: user " + std::to_string(user.uid) + " left channel '" + channel_ + "' (" +
                           std::string(offline_reason_name(user.reason)) + ")");
  if (auto handler = on_user_offline_)
    app_.guarded(nullptr, "RTC user offline handler", [&] { handler(user.uid, user.reason); });
}

void RtcEngine::on(const RtcStreamMessage& message) {
  write(rtc_log::debug, "RTC: stream " + std::to_string(message.stream_id) + " of user " +
                            std::to_string(message.uid) + " brings " + std::to_string(message.data.size()) + " bytes");
  call_added(on_stream_message_, "stream message", message.uid, message.stream_id, message.data,
             static_cast<int>(message.data.size()));
}

void RtcEngine::on(const RtcVideo& video) {
  // Pictures that come while video is off leave no trace, so the first-picture event waits for one
  // that comes with video on.
  if (!video_) return;
  ++stats_.frames_received;
  latest_[video.uid] = video.frame;
  if (!decoded_.insert(video.uid).second) return;
  write(rtc_log::debug, "RTC: first picture of user " + std::to_string(video.uid));
  call_added(on_first_video_, "first remote video decoded", video.uid, video.frame->width, video.frame->height,
             elapsed_ms());
}

}  // namespace platform
