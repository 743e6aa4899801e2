/*
 * Keeps one engine in a slot of the App's state and carries out its operations. Those that return
 * a code ask usable() first, then check their arguments and the channel state, and log a refusal
 * before returning it. join_channel() hands the service a fresh inbox and keeps the membership it
 * gets back; deliver() reads that inbox in later frames and moves the state from joining to
 * joined. A leave, a failed join and the engine's end all go through left_channel(), which returns
 * the channel state to idle.
 */
#include "platform/rtc/rtc_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/rtc/rtc_inbox.h"
#include "platform/rtc/rtc_service.h"
#include "platform/services/permissions.h"

namespace platform {

namespace {

constexpr const char* kVersion = "1.0.0";
// The log texts below spell out the limits 5, 1024 and 64, so a change to these constants needs
// the texts changed too.
constexpr int kMaxStreams = 5;
constexpr std::size_t kMaxMessage = 1024;
constexpr std::size_t kMaxChannelName = 64;

// The App's engine. Shared, so that a delivery under way keeps the engine it runs in when a
// handler destroys it.
struct EngineSlot {
  std::shared_ptr<RtcEngine> engine;
};

// Gives the reason a name is refused, worded to follow "cannot join channel '...': ", or an empty
// string for a good name. It looks at single bytes, so a letter outside ASCII is refused.
std::string channel_problem(std::string_view channel) {
  // The space has to stay first: the message names it in words and cuts it off with substr(1).
  static constexpr std::string_view kAllowed = " !#$%&()+-:;<=.>?@[]^_{|}~,";
  if (channel.empty()) return "a channel name is not empty";
  if (channel.size() > kMaxChannelName) return "a channel name has at most 64 characters";
  for (char c : channel) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && kAllowed.find(c) == std::string_view::npos)
      return "a channel name has letters, digits, space and " + std::string(kAllowed.substr(1)) + " only";
  }
  return {};
}

}  // namespace

std::string_view offline_reason_name(RtcOfflineReason reason) {
  // Without a default case, a compiler can warn when a new reason has no name here.
  switch (reason) {
    case RtcOfflineReason::quit: return "quit";
    case RtcOfflineReason::dropped: return "dropped";
    case RtcOfflineReason::became_audience: return "became_audience";
  }
  return "?";
}

Handle<RtcEngine> RtcEngine::get_or_create(App& app, std::string_view app_id) {
  auto& slot = app.state<EngineSlot>();
  // Returned before the App ID is looked at, so a call with an unconfigured one still succeeds
  // once there is an engine.
  if (slot.engine) return Handle<RtcEngine>(slot.engine.get());
  if (!app_id_configured(app_id)) {
    app.log().error("RTC: no engine: the App ID is not configured (one takes more than 10 characters)");
    return {};
  }
  std::string why;
  auto service = rtc_service(app, why);
  if (!service) {
    app.log().error("RTC: no engine: " + why);
    return {};
  }
  // The constructor is private, so std::make_shared could not call it.
  slot.engine.reset(new RtcEngine(app, std::string(app_id), std::move(service)));
  return Handle<RtcEngine>(slot.engine.get());
}

Handle<RtcEngine> RtcEngine::get(App& app) { return Handle<RtcEngine>(app.state<EngineSlot>().engine.get()); }

void RtcEngine::destroy(App& app) {
  // Moved out first, so the slot is already empty while the engine shuts down: get() finds none,
  // and get_or_create() can make a new one even if a delivery still holds the old.
  auto engine = std::move(app.state<EngineSlot>().engine);
  if (engine) engine->shut_down();
}

void deliver_rtc_events(App& app) {
  if (auto engine = app.state<EngineSlot>().engine) engine->deliver();
}

RtcEngine::RtcEngine(App& app, std::string app_id, std::shared_ptr<RtcService> service)
    : app_(app), app_id_(std::move(app_id)), service_(std::move(service)) {
  // version() asks service_ for its name, so the service must be set and not null by now;
  // get_or_create() sees to that.
  write(rtc_log::info, "RTC: the engine " + version() + " is created");
}

// Without shut_down (the App itself goes): the others see this user drop.
RtcEngine::~RtcEngine() = default;

void RtcEngine::shut_down() {
  if (destroyed_) return;
  // The leave is told before left_channel() drops the membership, since dropping it alone would
  // show the others a lost user instead of "quit".
  if (membership_) membership_->leave(RtcOfflineReason::quit);
  left_channel();
  // A delivery under way can keep this object alive for a while, so the handlers, and what they
  // captured, are released here and not left to the destructor.
  on_join_success_ = nullptr;
  on_user_joined_ = nullptr;
  on_user_offline_ = nullptr;
  on_first_video_.clear();
  on_stream_message_.clear();
  destroyed_ = true;
  write(rtc_log::info, "RTC: the engine is destroyed");
}

std::string RtcEngine::version() const { return std::string(kVersion) + " (" + service_->name() + ")"; }

void RtcEngine::write(unsigned level, std::string text) {
  // A level is tested as a bit of the filter. Debug lines that pass it reach the App's log as
  // info.
  if (!(log_filter_ & level)) return;
  if (level == rtc_log::error || level == rtc_log::critical)
    app_.log().error(std::move(text));
  else if (level == rtc_log::warning)
    app_.log().warning(std::move(text));
  else
    app_.log().info(std::move(text));
}

bool RtcEngine::usable(const char* operation) {
  if (!destroyed_) return true;
  // Goes straight to the App's log, so the engine's own filter does not hide it.
  app_.log().warning(std::string("RTC: ") + operation + " is ignored: the engine was destroyed");
  return false;
}

int RtcEngine::set_log_filter(unsigned filter) {
  if (!usable("set_log_filter")) return result_of(RtcError::destroyed);
  // Set before the line below, so the new filter already decides whether that line shows.
  log_filter_ = filter;
  write(rtc_log::debug, "RTC: log filter " + std::to_string(filter));
  return 0;
}

int RtcEngine::enable_video() {
  if (!usable("enable_video")) return result_of(RtcError::destroyed);
  if (!video_) write(rtc_log::info, "RTC: video on");
  video_ = true;
  return 0;
}

int RtcEngine::disable_video() {
  if (!usable("disable_video")) return result_of(RtcError::destroyed);
  if (video_) write(rtc_log::info, "RTC: video off");
  video_ = false;
  next_capture_.reset();
  return 0;
}

int RtcEngine::enable_video_observer() {
  if (!usable("enable_video_observer")) return result_of(RtcError::destroyed);
  observer_ = true;
  return 0;
}

int RtcEngine::disable_video_observer() {
  if (!usable("disable_video_observer")) return result_of(RtcError::destroyed);
  observer_ = false;
  return 0;
}

int RtcEngine::enable_local_audio(bool enabled) {
  if (!usable("enable_local_audio")) return result_of(RtcError::destroyed);
  local_audio_ = enabled;
  write(rtc_log::info, std::string("RTC: local audio ") + (enabled ? "on" : "off"));
  // A missing permission only warns: the setting is kept, and capturing_audio() asks for the
  // permission afresh, so a later grant counts without another call.
  if (enabled && !Permissions::of(app_).granted(Permission::microphone))
    write(rtc_log::warning, "RTC: the microphone is not granted: no sound is captured");
  return 0;
}

int RtcEngine::mute_local_audio_stream(bool muted) {
  if (!usable("mute_local_audio_stream")) return result_of(RtcError::destroyed);
  muted_ = muted;
  write(rtc_log::info, std::string("RTC: local audio stream ") + (muted ? "muted" : "unmuted"));
  return 0;
}

// Joining counts as being in a channel here. Muting plays no part: a muted microphone is still
// captured, its sound is just not sent.
bool RtcEngine::capturing_audio() const {
  return !destroyed_ && state_ != ChannelState::idle && local_audio_ && role_ == RtcClientRole::broadcaster &&
         Permissions::of(app_).granted(Permission::microphone);
}

int RtcEngine::set_client_role(RtcClientRole role) {
  if (!usable("set_client_role")) return result_of(RtcError::destroyed);
  // An enum class can hold any number cast to it, so values outside the two roles are turned away
  // here.
  if (role != RtcClientRole::broadcaster && role != RtcClientRole::audience) {
    write(rtc_log::error, "RTC: set_client_role: a role is broadcaster (1) or audience (2), not " +
                              std::to_string(static_cast<int>(role)));
    return result_of(RtcError::invalid_argument);
  }
  role_ = role;
  // In a channel the change applies at once; otherwise role_ waits and sets `visible` in the next
  // join request.
  if (membership_) membership_->set_visible(role == RtcClientRole::broadcaster);
  return 0;
}

int RtcEngine::join_channel(std::string_view token, std::string_view channel, std::string_view info, std::uint32_t uid) {
  if (!usable("join_channel")) return result_of(RtcError::destroyed);
  // Joining is refused as well as joined, so a second join cannot overtake one still waiting for
  // its answer.
  if (state_ != ChannelState::idle) {
    write(rtc_log::error, "RTC: cannot join channel '" + std::string(channel) + "': the engine is in channel '" +
                              channel_ + "'; leave it first");
    return result_of(RtcError::join_rejected);
  }
  if (const std::string problem = channel_problem(channel); !problem.empty()) {
    write(rtc_log::error, "RTC: cannot join channel '" + std::string(channel) + "': " + problem);
    return result_of(RtcError::invalid_argument);
  }
  channel_ = channel;
  state_ = ChannelState::joining;
  // Unscaled time, so that the elapsed milliseconds given to handlers do not follow the App's time
  // scale.
  join_started_ = app_.clock().unscaled_time();
  camera_refusal_logged_ = false;
  // A new inbox for every join: what the service still puts in an earlier one is not read any
  // more, and deliver() can tell by the pointer that the channel changed under it.
  inbox_ = std::make_shared<RtcInbox>();
  RtcJoinRequest request;
  request.app_id = app_id_;
  request.channel = channel_;
  request.token = token;
  request.info = info;
  request.uid = uid;
  request.visible = role_ == RtcClientRole::broadcaster;
  request.inbox = inbox_;
  // May be null, which is why later uses test it. The 0 returned below means only that the join
  // was asked for; a refusal by the service arrives as an RtcJoinFailed event.
  membership_ = service_->join(std::move(request));
  write(rtc_log::info, "RTC: joining channel '" + channel_ + "' as " +
                           (uid == 0 ? std::string("a user the service names") : "user " + std::to_string(uid)));
  if (state_ != ChannelState::idle && !Permissions::of(app_).granted(Permission::microphone) && local_audio_)
    write(rtc_log::warning, "RTC: the microphone is not granted: no sound is captured");
  return 0;
}

std::optional<std::string> RtcEngine::user_info(std::uint32_t uid) const {
  const auto it = users_.find(uid);
  // No value means the user is unknown; a user who joined with empty info gives an empty string
  // instead.
  if (it == users_.end()) return std::nullopt;
  return it->second;
}

int RtcEngine::leave_channel() {
  if (!usable("leave_channel")) return result_of(RtcError::destroyed);
  if (state_ == ChannelState::idle) return 0;
  if (membership_) membership_->leave(RtcOfflineReason::quit);
  write(rtc_log::info, "RTC: left channel '" + channel_ + "'");
  left_channel();
  return 0;
}

// Resets what belongs to one channel and leaves role, audio and video settings, handlers and
// statistics for the next. It tells the service no reason, so callers that mean "quit" call
// leave() first, and those that log channel_ do so before it is cleared here.
void RtcEngine::left_channel() {
  membership_.reset();
  inbox_.reset();
  state_ = ChannelState::idle;
  channel_.clear();
  uid_ = 0;
  users_.clear();
  latest_.clear();
  decoded_.clear();
  last_sent_.reset();
  next_capture_.reset();
  // The data streams belong to the channel the engine was in: they are given back, and the next
  // join makes its own from id 1 again.
  streams_ = 0;
}

int RtcEngine::elapsed_ms() const {
  // Seconds to whole milliseconds: 1.2346 s becomes 1235. The clamp keeps the cast to int defined
  // when the time is negative or past INT_MAX, about 24.8 days.
  const double ms = std::round((app_.clock().unscaled_time() - join_started_) * 1000.0);
  return static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX)));
}

// An empty function switches the event off: the deliveries test these three before calling them.
void RtcEngine::set_on_join_channel_success(JoinSuccessHandler handler) { on_join_success_ = std::move(handler); }
void RtcEngine::set_on_user_joined(UserJoinedHandler handler) { on_user_joined_ = std::move(handler); }
void RtcEngine::set_on_user_offline(UserOfflineHandler handler) { on_user_offline_ = std::move(handler); }

RtcEngine::HandlerId RtcEngine::add_on_first_remote_video_decoded(FirstRemoteVideoDecodedHandler handler) {
  // The false marks a handler without an owner. Its handle is as empty as that of a handler whose
  // owner is gone, and only this flag tells the two apart.
  on_first_video_.push_back(std::make_shared<Added<FirstRemoteVideoDecodedHandler>>(
      Added<FirstRemoteVideoDecodedHandler>{next_handler_, false, {}, std::move(handler)}));
  // Both lists draw on this one counter, so an id is unique across them and remove_handler() needs
  // no event name.
  return next_handler_++;
}

RtcEngine::HandlerId RtcEngine::add_on_first_remote_video_decoded(Behaviour& owner,
                                                                  FirstRemoteVideoDecodedHandler handler) {
  on_first_video_.push_back(std::make_shared<Added<FirstRemoteVideoDecodedHandler>>(
      Added<FirstRemoteVideoDecodedHandler>{next_handler_, true, Handle<Behaviour>(owner), std::move(handler)}));
  return next_handler_++;
}

RtcEngine::HandlerId RtcEngine::add_on_stream_message(StreamMessageHandler handler) {
  on_stream_message_.push_back(std::make_shared<Added<StreamMessageHandler>>(
      Added<StreamMessageHandler>{next_handler_, false, {}, std::move(handler)}));
  return next_handler_++;
}

RtcEngine::HandlerId RtcEngine::add_on_stream_message(Behaviour& owner, StreamMessageHandler handler) {
  on_stream_message_.push_back(std::make_shared<Added<StreamMessageHandler>>(
      Added<StreamMessageHandler>{next_handler_, true, Handle<Behaviour>(owner), std::move(handler)}));
  return next_handler_++;
}

void RtcEngine::remove_handler(HandlerId id) {
  std::erase_if(on_first_video_, [id](const auto& a) { return a->id == id; });
  std::erase_if(on_stream_message_, [id](const auto& a) { return a->id == id; });
}

namespace {
template <class List>
int live_handlers(const List& list) {
  // Handlers of vanished owners can still be in the list until the next event prunes it, so its
  // size would count too many.
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& a) { return !a->owned || a->owner; }));
}
}  // namespace

int RtcEngine::first_remote_video_decoded_handlers() const { return live_handlers(on_first_video_); }
int RtcEngine::stream_message_handlers() const { return live_handlers(on_stream_message_); }

int RtcEngine::create_data_stream(bool reliable, bool ordered) {
  if (!usable("create_data_stream")) return result_of(RtcError::destroyed);
  if (streams_ >= kMaxStreams) {
    write(rtc_log::error, "RTC: create_data_stream: an engine has at most 5 data streams");
    return result_of(RtcError::too_many_streams);
  }
  // The count doubles as the newest id: the third call returns 3, and a sixth is refused until
  // left_channel() sets the count back to 0.
  ++streams_;
  write(rtc_log::debug, "RTC: data stream " + std::to_string(streams_) + (reliable ? ", reliable" : ", unreliable") +
                            (ordered ? ", ordered" : ", unordered"));
  return streams_;
}

int RtcEngine::send_stream_message(int stream_id, std::string_view text) {
  return send_stream_message(stream_id,
                             std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

int RtcEngine::send_stream_message(int stream_id, std::span<const std::uint8_t> data) {
  return send_stream(stream_id, data, kMaxMessage);
}

int RtcEngine::send_stream_message_past_limit(int stream_id, std::span<const std::uint8_t> data) {
  // The largest size_t lifts the upper bound only; an empty message is still refused.
  return send_stream(stream_id, data, std::numeric_limits<std::size_t>::max());
}

int RtcEngine::send_stream(int stream_id, std::span<const std::uint8_t> data, std::size_t limit) {
  if (!usable("send_stream_message")) return result_of(RtcError::destroyed);
  const std::string refused = "RTC: stream message not sent: ";
  // Ids run from 1 to streams_ without gaps: with two streams, 1 and 2 pass while 0 and 3 are
  // refused.
  if (stream_id < 1 || stream_id > streams_) {
    write(rtc_log::error, refused + "there is no data stream " + std::to_string(stream_id));
    return result_of(RtcError::invalid_argument);
  }
  if (data.empty() || data.size() > limit) {
    write(rtc_log::error, refused + "a message has 1 to 1024 bytes, not " + std::to_string(data.size()));
    // The two ends of the range give different codes: 0 bytes is an invalid argument, 1025 under
    // the usual limit is too large.
    return result_of(data.empty() ? RtcError::invalid_argument : RtcError::message_too_large);
  }
  if (state_ != ChannelState::joined) {
    write(rtc_log::error, refused + "the engine is not in a channel");
    return result_of(RtcError::not_in_channel);
  }
  // Needs no null test, because the state becomes joined only when there is a membership. The
  // bytes are copied, so the caller's buffer may go once this returns.
  membership_->send_message(stream_id, std::vector<std::uint8_t>(data.begin(), data.end()));
  write(rtc_log::debug, "RTC: stream " + std::to_string(stream_id) + " sends " + std::to_string(data.size()) + " bytes");
  return 0;
}

}  // namespace platform
