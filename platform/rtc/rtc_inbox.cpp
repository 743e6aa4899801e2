#include "platform/rtc/rtc_inbox.h"

namespace platform {

void RtcInbox::post(RtcDelivery delivery, double due) {
  const std::lock_guard lock(mutex_);
  // A receiver that runs no frames (an App paused in the background) would otherwise hold every
  // frame sent to it, megabytes each.
  if (const auto* video = std::get_if<RtcVideo>(&delivery)) {
    std::size_t queued = 0;
    auto oldest = items_.end();
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (const auto* earlier = std::get_if<RtcVideo>(&it->what); earlier && earlier->uid == video->uid) {
        if (queued++ == 0) oldest = it;
      }
    if (queued >= kQueuedFramesPerSender) items_.erase(oldest);
  }
  items_.push_back({due, std::move(delivery)});
}

std::vector<RtcDelivery> RtcInbox::take_due(double now) {
  std::vector<RtcDelivery> out;
  const std::lock_guard lock(mutex_);
  while (!items_.empty() && items_.front().due <= now) {
    out.push_back(std::move(items_.front().what));
    items_.pop_front();
  }
  return out;
}

std::size_t RtcInbox::size() const {
  const std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace platform
