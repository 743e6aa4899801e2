/*
 * Wires the touch watcher and the colour picker to a data stream, and decides whose video the
 * audience sees. OnSceneLoaded finds the nodes by name, subscribes to strokes, clears and colour
 * changes, then asks the engine for the stream. A stroke travels from the watcher's notification
 * through a short sequence to send and so to the engine. Leave and the destructor both undo the
 * wiring through the three stored listener ids.
 */
#include "remote/AudienceVC.h"

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "remote/AudienceTouchWatcher.h"
#include "remote/ColorButtonController.h"

using platform::Handle;

AudienceVC::AudienceVC(platform::App& app) : PlayerViewControllerBase(app) {}

AudienceVC::~AudienceVC() { unwire(); }

void AudienceVC::OnSceneLoaded() {
  PlayerViewControllerBase::OnSceneLoaded();

  if (platform::Node* mine = app().find("myImage")) {
    app().log().info(mine->name());
    // Added only when missing, so loading the scene again does not put a second surface on the
    // node.
    if (!mine->get_component<platform::VideoSurface>()) mine->add_component<platform::VideoSurface>();
  } else {
    app().log().warning("AudienceVC: no \"myImage\": this phone's own camera is not shown");
  }

  if (platform::Node* picker = app().find("ColorController")) {
    colorButtonController = picker->get_component<ColorButtonController>();
    sequences_ = picker->get_component<platform::Behaviour>();
  }
  if (platform::Node* watcher_node = app().find("TouchWatcher")) {
    touchWatcher = watcher_node->get_component<AudienceTouchWatcher>();
    if (AudienceTouchWatcher* watcher = touchWatcher.try_get()) {
      // The watcher runs the sequences only when the picker's node gave no behaviour to run them.
      if (!sequences_) sequences_ = watcher;
      // The callbacks hold a handle instead of this, so one that fires after the client is gone
      // does nothing.
      const Handle<AudienceVC> self(this);
      drawing_listener_ = watcher->ProcessDrawing.subscribe(*watcher, [self](const DrawmarkModel& dm) {
        if (AudienceVC* client = self.try_get()) client->ProcessDrawing(dm);
      });
      clear_listener_ = watcher->NotifyClearDrawings.subscribe(*watcher, [self] {
        AudienceVC* client = self.try_get();
        if (client && client->sequences_) client->sequences_->start_sequence("CoClearDrawing", CoClearDrawing(self));
      });
      if (ColorButtonController* picker = colorButtonController.try_get()) {
        watcher->DrawColor = picker->SelectedColor();
        colour_listener_ = picker->OnColorChange.subscribe(
            *watcher, [drawing = touchWatcher](platform::Color colour) { drawing->DrawColor = colour; });
      }
    }
  }

  mRtcEngine = platform::RtcEngine::get(app());
  if (mRtcEngine) dataStreamId = mRtcEngine->create_data_stream(true, true);
  show_stream_notice(dataStreamId <= 0);
  if (dataStreamId <= 0)
    app().log().warning("AudienceVC: no data stream (" + std::to_string(dataStreamId) +
                        "): strokes and clears are not sent; the audience screen says so");
}

std::string_view AudienceVC::JoinInfo() const { return cast_join_info(PlayerMode::Audience); }

// A known role decides at once. Without one, the newcomer is refused only while the user now shown
// is a known broadcaster; with nobody shown (0), or no known broadcaster there, it is taken.
bool AudienceVC::ShowsArrival(std::uint32_t uid) const {
  const auto role_of = [this](std::uint32_t user) -> std::optional<PlayerMode> {
    const std::optional<std::string> info = mRtcEngine ? mRtcEngine->user_info(user) : std::nullopt;
    return info ? cast_role_of(*info) : std::nullopt;
  };
  const std::optional<PlayerMode> role = role_of(uid);
  if (role == PlayerMode::BroadCaster) return true;
  if (role == PlayerMode::Audience) {
    app().log().info("AudienceVC: user " + std::to_string(uid) +
                     " is another audience: \"mainImage\" stays on the broadcaster");
    return false;
  }
  if (shown_user() != 0 && role_of(shown_user()) == PlayerMode::BroadCaster) {
    app().log().info("AudienceVC: user " + std::to_string(uid) +
                     " said no role: \"mainImage\" stays on the broadcaster");
    return false;
  }
  return true;
}

// The notice is looked for under the watcher's parent; if any link on that way is missing, nothing
// changes.
void AudienceVC::show_stream_notice(bool shown) {
  AudienceTouchWatcher* watcher = touchWatcher.try_get();
  platform::Node* screen = watcher ? watcher->node().parent() : nullptr;
  if (platform::Node* notice = screen ? screen->find_child(kStreamNotice) : nullptr) notice->set_active(shown);
}

void AudienceVC::Leave() {
  PlayerViewControllerBase::Leave();
  // The leave gave the stream back to the engine.
  dataStreamId = 0;
  show_stream_notice(false);
  unwire();
}

// The ids are dropped even when the watcher or picker is already gone, so a second call, as when
// the destructor follows Leave, has nothing left to undo.
void AudienceVC::unwire() {
  if (AudienceTouchWatcher* watcher = touchWatcher.try_get()) {
    if (drawing_listener_) watcher->ProcessDrawing.unsubscribe(*drawing_listener_);
    if (clear_listener_) watcher->NotifyClearDrawings.unsubscribe(*clear_listener_);
  }
  if (ColorButtonController* picker = colorButtonController.try_get())
    if (colour_listener_) picker->OnColorChange.unsubscribe(*colour_listener_);
  drawing_listener_.reset();
  clear_listener_.reset();
  colour_listener_.reset();
}

void AudienceVC::ProcessDrawing(const DrawmarkModel& dm) {
  sequences_->start_sequence("CoProcessDrawing", CoProcessDrawing(Handle<AudienceVC>(this), dm));
}

// Leave sets the id to 0, so a stroke or clear whose sequence runs later is dropped here.
void AudienceVC::send(const std::string& text) {
  if (dataStreamId > 0 && mRtcEngine) mRtcEngine->send_stream_message(dataStreamId, text);
}

// The stroke is taken by value because the sequence can outlive the reference its caller was
// given.
platform::Sequence AudienceVC::CoProcessDrawing(Handle<AudienceVC> self, DrawmarkModel dm) {
  if (AudienceVC* client = self.try_get()) client->send(dm.to_json());
  co_await platform::next_frame();
}

platform::Sequence AudienceVC::CoClearDrawing(Handle<AudienceVC> self) {
  if (AudienceVC* client = self.try_get()) client->send(std::string(DrawmarkModel::clear_message));
  co_await platform::next_frame();
}
