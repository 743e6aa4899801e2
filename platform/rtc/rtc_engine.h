#pragma once
// The RTC engine: the App's client of the real-time communication service (one per App, that
// is, one per phone), whatever backend carries it (rtc_service.h). docs/rtc.md describes it.
//
// Everything runs on the App's frame loop. The engine never calls a handler from inside one of
// its operations: what the service answers (the join succeeded, a user came or went, a message
// or the first picture of a user arrived) is queued and delivered in step 3 of a later frame,
// each handler in its own guard. The join-success, user-joined and user-offline handlers are
// one each (setting one replaces the last); first-remote-video-decoded and stream-message
// handlers accumulate. A handler that captures an object must not outlive it: give the
// behaviour as the owner, and the handler goes with it.
//
// Operations return 0 (or an id above 0) or a negative RtcError; every failure is logged with its
// reason as well. The App ID is never logged.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/rtc/rtc_types.h"
#include "platform/rtc/video_frame.h"

namespace platform {

class App;
class Behaviour;
class RtcInbox;
class RtcMembership;
class RtcService;
struct RtcJoined;
struct RtcJoinFailed;
struct RtcUserJoined;
struct RtcUserOffline;
struct RtcStreamMessage;
struct RtcVideo;

using JoinSuccessHandler = std::function<void(const std::string& channel, std::uint32_t uid, int elapsed)>;
using UserJoinedHandler = std::function<void(std::uint32_t uid, int elapsed)>;
using UserOfflineHandler = std::function<void(std::uint32_t uid, RtcOfflineReason reason)>;
using FirstRemoteVideoDecodedHandler = std::function<void(std::uint32_t uid, int width, int height, int elapsed)>;
// `data` holds the message's bytes; `length` is their number.
using StreamMessageHandler =
    std::function<void(std::uint32_t uid, int stream_id, const std::vector<std::uint8_t>& data, int length)>;

class RtcEngine final : public Object {
 public:
  using HandlerId = std::uint64_t;
  enum class ChannelState { idle, joining, joined };

  // The App's engine. Made for `app_id` when the App has none; an engine that exists is given
  // as it is, whatever App ID it was made with. Empty, with an error on the log, when the App ID
  // is not configured (10 characters or fewer) or the configured service does not exist.
  static Handle<RtcEngine> get_or_create(App& app, std::string_view app_id);
  // The App's engine; empty when there is none.
  static Handle<RtcEngine> get(App& app);
  // Destroys the App's engine: it leaves its channel first (the others see "quit"), its
  // handlers go, and references to it read empty. Nothing when there is none.
  static void destroy(App& app);

  ~RtcEngine() override;
  RtcEngine(const RtcEngine&) = delete;
  RtcEngine& operator=(const RtcEngine&) = delete;

  // "1.0.0 (in-process service)".
  std::string version() const;
  // rtc_log bits; which of the engine's lines reach the App's log.
  int set_log_filter(unsigned filter);
  unsigned log_filter() const { return log_filter_; }

  // Video as a whole: the camera, sending and receiving pictures. Off in a new engine.
  int enable_video();
  int disable_video();
  bool video_enabled() const { return video_; }
  // The raw-video observer feeds the video surfaces; surfaces draw only while it and video are on.
  int enable_video_observer();
  int disable_video_observer();
  bool video_observer_enabled() const { return observer_; }

  // The microphone (captured only while it is granted) and whether its sound is sent. The
  // engine keeps these states for the app and the service; the in-process service carries no
  // sound.
  int enable_local_audio(bool enabled);
  int mute_local_audio_stream(bool muted);
  bool local_audio_enabled() const { return local_audio_; }
  bool local_audio_muted() const { return muted_; }
  bool capturing_audio() const;

  // A broadcaster (the default) is seen by the others; switching to the audience role in a
  // channel makes the others see it leave ("became_audience"), and back again, arrive.
  int set_client_role(RtcClientRole role);
  RtcClientRole client_role() const { return role_; }

  // Joins `channel` (1 to 64 characters: letters, digits, space and !#$%&()+-:;<=.>?@[]^_{|}~,)
  // as user `uid`, 0 for one that the service assigns. Returns at once; the join-success
  // handler is called once the service has taken the user in, and the user-joined handler for
  // every user already there.
  int join_channel(std::string_view token, std::string_view channel, std::string_view info, std::uint32_t uid);
  // Leaves the channel (the others see "quit"); pictures of its users are dropped.
  int leave_channel();
  ChannelState channel_state() const { return state_; }
  const std::string& channel() const { return channel_; }
  // This user's id once joined, else 0.
  std::uint32_t local_uid() const { return uid_; }
  // What a remote user in the channel said of itself at its join (its join's `info`, carried by
  // the service with its arrival); empty when that user is not (or no longer) in the channel.
  std::optional<std::string> user_info(std::uint32_t uid) const;

  void set_on_join_channel_success(JoinSuccessHandler handler);
  void set_on_user_joined(UserJoinedHandler handler);
  void set_on_user_offline(UserOfflineHandler handler);
  HandlerId add_on_first_remote_video_decoded(FirstRemoteVideoDecodedHandler handler);
  HandlerId add_on_first_remote_video_decoded(Behaviour& owner, FirstRemoteVideoDecodedHandler handler);
  HandlerId add_on_stream_message(StreamMessageHandler handler);
  HandlerId add_on_stream_message(Behaviour& owner, StreamMessageHandler handler);
  void remove_handler(HandlerId id);
  // Handlers added (whose owners are still there) of each accumulating event.
  int first_remote_video_decoded_handlers() const;
  int stream_message_handlers() const;

  // A data stream of this user, up to 5 at a time: its id (above 0) or an error. Made before or
  // in a channel, it lasts until the engine leaves that channel (or a join fails): a leave gives
  // every stream back, and the next streams count from 1 again. The in-process service carries
  // every stream reliably and in order.
  int create_data_stream(bool reliable, bool ordered);
  // The data streams this user has now: ids 1 to this, 0 for none.
  int data_streams() const { return streams_; }
  // 1 to 1024 bytes to every other user of the channel, once joined.
  int send_stream_message(int stream_id, std::span<const std::uint8_t> data);
  int send_stream_message(int stream_id, std::string_view text);
  // The same without the limit of 1024 bytes, as a sender that does not keep to it could send
  // (another implementation on the other side): for the runner's raw-bytes step, which tries the
  // receivers' own checks. The stream and the channel are checked as above.
  int send_stream_message_past_limit(int stream_id, std::span<const std::uint8_t> data);

  int set_video_encoder_configuration(const VideoEncoderConfiguration& configuration);
  const VideoEncoderConfiguration& video_encoder_configuration() const { return encoder_; }
  int set_camera_capturer_configuration(const CameraCapturerConfiguration& configuration);
  const CameraCapturerConfiguration& camera_capturer_configuration() const { return capturer_; }
  // Kept for a backend that encodes: with frame rate preferred it lowers quality first.
  int set_video_quality_parameters(bool prefer_frame_rate);
  bool prefers_frame_rate() const { return prefer_frame_rate_; }
  // Pictures come from push_video_frame instead of the camera. Raw buffers only.
  int set_external_video_source(bool enable, bool use_texture = false);
  bool external_video_source() const { return external_source_; }
  // Sends one frame of the external source to the channel, shaped (crops, rotation, the
  // encoder's size and mirroring) into a picture of its own: the buffer is not kept. Needs video
  // on, the external source on and the channel joined.
  int push_video_frame(const ExternalVideoFrame& frame);

  const RtcVideoStats& video_stats() const { return stats_; }
  // The newest picture of user `uid` (0: this phone's own, captured or pushed); nullptr when
  // there is none.
  std::shared_ptr<const VideoFrame> latest_frame(std::uint32_t uid) const;

  // Step 3 of the frame: delivers what is due, captures the camera, draws the video surfaces.
  void deliver();

 private:
  template <class H>
  struct Added {
    HandlerId id;
    bool owned;
    Handle<Behaviour> owner;
    H call;
  };
  template <class H>
  using AddedList = std::vector<std::shared_ptr<Added<H>>>;

  RtcEngine(App& app, std::string app_id, std::shared_ptr<RtcService> service);

  bool usable(const char* operation);
  int send_stream(int stream_id, std::span<const std::uint8_t> data, std::size_t limit);
  void write(unsigned level, std::string text);
  void shut_down();
  void left_channel();
  int elapsed_ms() const;
  void on(const RtcJoined& joined);
  void on(const RtcJoinFailed& failed);
  void on(const RtcUserJoined& user);
  void on(const RtcUserOffline& user);
  void on(const RtcStreamMessage& message);
  void on(const RtcVideo& video);
  void capture_camera();
  void send_picture(const std::shared_ptr<VideoFrame>& picture);
  void draw_surfaces();
  // Logs a problem of pushing once, until pushing works again.
  int push_refused(RtcError error, unsigned level, const std::string& why);
  template <class H, class... A>
  void call_added(AddedList<H>& list, const char* event, const A&... values);

  App& app_;
  std::string app_id_;
  std::shared_ptr<RtcService> service_;
  unsigned log_filter_ = rtc_log::standard;
  bool destroyed_ = false;
  bool video_ = false;
  bool observer_ = false;
  bool local_audio_ = true;
  bool muted_ = false;
  RtcClientRole role_ = RtcClientRole::broadcaster;

  ChannelState state_ = ChannelState::idle;
  std::string channel_;
  std::uint32_t uid_ = 0;
  double join_started_ = 0.0;
  std::shared_ptr<RtcInbox> inbox_;
  std::unique_ptr<RtcMembership> membership_;

  JoinSuccessHandler on_join_success_;
  UserJoinedHandler on_user_joined_;
  UserOfflineHandler on_user_offline_;
  AddedList<FirstRemoteVideoDecodedHandler> on_first_video_;
  AddedList<StreamMessageHandler> on_stream_message_;
  HandlerId next_handler_ = 1;

  int streams_ = 0;
  VideoEncoderConfiguration encoder_;
  CameraCapturerConfiguration capturer_;
  bool prefer_frame_rate_ = false;
  bool external_source_ = false;
  std::string push_problem_;
  std::optional<double> last_sent_;
  std::optional<double> next_capture_;
  long long captured_ = 0;
  bool camera_refusal_logged_ = false;
  std::map<std::uint32_t, std::shared_ptr<const VideoFrame>> latest_;
  // The remote users seen arrive and not yet gone, with their join's info.
  std::map<std::uint32_t, std::string> users_;
  // Users whose first picture since this engine joined has been decoded.
  std::set<std::uint32_t> decoded_;
  RtcVideoStats stats_;
};

// Step 3 of the frame loop: the App's engine, if it has one, delivers (RtcEngine::deliver).
void deliver_rtc_events(App& app);

}  // namespace platform
