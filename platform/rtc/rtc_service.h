#pragma once
// The backend behind the RTC engine: the service whose channels the engine joins. The engine
// (rtc_engine.h) keeps everything the app sees the same whatever the backend: the handlers, the
// queue of events delivered on the frame loop, the checks of every call, the shaping of video.
// A backend only carries members, messages and frames: the in-process service
// (in_process_service.h) between the Apps of one process, a WebRTC backend through an SFU
// between devices.
//
// Which backend an App's engine uses is the platform's choice: the "rtc_service" setting, or
// use_rtc_service() in tests and tools.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtc/rtc_inbox.h"

namespace platform {

class App;

struct RtcJoinRequest {
  std::string app_id;
  std::string channel;
  std::string token;
  // What the member says of itself (the app's cast puts its role here): the others get it with
  // every arrival of this member (RtcUserJoined::info), unchanged.
  std::string info;
  // 0: the service assigns one.
  std::uint32_t uid = 0;
  // An audience-role member sees the others but is not seen.
  bool visible = true;
  // Where this member's deliveries go, for as long as it is in the channel.
  std::shared_ptr<RtcInbox> inbox;
};

// One member's place in a channel. Sends go to every other member; each receives them through
// its inbox. Destroying it without leave() drops the member (the others see "dropped").
class RtcMembership {
 public:
  virtual ~RtcMembership() = default;
  // Data streams are reliable and ordered per sender.
  virtual void send_message(int stream_id, std::vector<std::uint8_t> data) = 0;
  // Video may be lost on the way.
  virtual void send_frame(std::shared_ptr<const VideoFrame> frame) = 0;
  virtual void set_visible(bool visible) = 0;
  // Leaves for good; later calls do nothing.
  virtual void leave(RtcOfflineReason reason) = 0;
};

class RtcService {
 public:
  virtual ~RtcService() = default;
  // For the engine's version text and log: "in-process service".
  virtual std::string name() const = 0;
  // Seconds on the clock that the deliveries' due times are on.
  virtual double now() const = 0;
  // Starts joining. The outcome arrives in the request's inbox, RtcJoined (with the user id,
  // followed by an RtcUserJoined for each member already there) or RtcJoinFailed; the membership
  // may be empty when the service refuses at once.
  virtual std::unique_ptr<RtcMembership> join(RtcJoinRequest request) = 0;
};

// The backend of `app`'s engines from now on (tests and tools: their own in-process service).
void use_rtc_service(App& app, std::shared_ptr<RtcService> service);
// The backend the App uses: the one given with use_rtc_service, else the one the "rtc_service"
// setting names. nullptr, with the reason in `why`, when the setting names none that exists.
std::shared_ptr<RtcService> rtc_service(App& app, std::string& why);

}  // namespace platform
