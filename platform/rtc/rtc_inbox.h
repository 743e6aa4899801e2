#pragma once
// What a service brings one member of a channel: the outcome of its join, the others coming and
// going, their data-stream messages and video frames. A service fills it from any thread (a
// network backend from its own); the engine takes what is due on its App's frame loop, in step 3.
// Deliveries come out in the order they were posted, each once its due time has come.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtc/rtc_types.h"
#include "platform/rtc/video_frame.h"

namespace platform {

struct RtcJoined {
  std::uint32_t uid = 0;
};
struct RtcJoinFailed {
  std::string reason;
};
struct RtcUserJoined {
  std::uint32_t uid = 0;
  // What the member said of itself at its join (the join's info), carried as it was given.
  std::string info;
};
struct RtcUserOffline {
  std::uint32_t uid = 0;
  RtcOfflineReason reason = RtcOfflineReason::quit;
};
struct RtcStreamMessage {
  std::uint32_t uid = 0;
  int stream_id = 0;
  std::vector<std::uint8_t> data;
};
struct RtcVideo {
  std::uint32_t uid = 0;
  std::shared_ptr<const VideoFrame> frame;
};
using RtcDelivery = std::variant<RtcJoined, RtcJoinFailed, RtcUserJoined, RtcUserOffline, RtcStreamMessage, RtcVideo>;

class RtcInbox {
 public:
  // Undelivered video frames kept for one sender: a frame beyond them drops that sender's oldest,
  // as a stalled receiver of a video drops frames. Everything else is kept, in order.
  static constexpr std::size_t kQueuedFramesPerSender = 8;

  // `due` is a time of the service's clock (RtcService::now).
  void post(RtcDelivery delivery, double due = 0.0);
  // Everything posted whose due time is at or before `now`, up to the first that is not due yet.
  std::vector<RtcDelivery> take_due(double now);
  std::size_t size() const;

 private:
  struct Item {
    double due;
    RtcDelivery what;
  };
  mutable std::mutex mutex_;
  std::deque<Item> items_;
};

}  // namespace platform
