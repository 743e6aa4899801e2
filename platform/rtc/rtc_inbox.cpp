#include "platform/rtc/rtc_inbox.h"

namespace platform {

void RtcInbox::post(RtcDelivery delivery, double due) {
  const std::lock_guard lock(mutex_);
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
