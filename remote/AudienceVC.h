#pragma once
// The audience's video-chat client: it shows the broadcaster on "mainImage" (never another
// audience, whatever arrived last) and this phone's own camera on "myImage", wires the touch watcher ("TouchWatcher") and the colour picker
// ("ColorController") of the audience screen, and sends their strokes and clears on a data stream
// of its own.
//
// Its stream lasts until it leaves (the leave gives it back to the engine). When no stream can be
// made, strokes cannot go out: the child kStreamNotice of the touch watcher's screen is shown
// (a text bound to the key "cast.no_stream"), and hidden again when a later join makes one.
//
// What it wires is its own: it unwires it when it leaves or is dropped, so that the watcher of a
// later cast sends through that cast's client only, never through an engine that is gone.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "remote/DrawmarkModel.h"
#include "remote/PlayerViewControllerBase.h"

namespace platform {
class Behaviour;
}  // namespace platform

class AudienceTouchWatcher;
class ColorButtonController;

class AudienceVC : public PlayerViewControllerBase {
 public:
  explicit AudienceVC(platform::App& app);
  ~AudienceVC() override;

  // The image node that shows the broadcaster: "mainImage".
  std::string RemoteStreamTargetImage() const override { return "mainImage"; }

  void OnSceneLoaded() override;
  void Leave() override;
  std::string_view JoinInfo() const override;
  // The broadcaster only: another audience's arrival leaves the picture on the broadcaster. A
  // member that said no role is taken while no broadcaster that said so is shown.
  bool ShowsArrival(std::uint32_t uid) const override;

  // Sends one stroke (as CoProcessDrawing).
  void ProcessDrawing(const DrawmarkModel& dm);

  platform::Handle<ColorButtonController> colorButtonController;
  platform::Handle<AudienceTouchWatcher> touchWatcher;
  // Messages go out only while it is above 0.
  int dataStreamId = 0;
  // The line of the audience screen that says strokes cannot be sent.
  static constexpr const char* kStreamNotice = "StreamNotice";

 private:
  void unwire();
  void show_stream_notice(bool shown);
  void send(const std::string& text);

  static platform::Sequence CoProcessDrawing(platform::Handle<AudienceVC> self, DrawmarkModel dm);
  static platform::Sequence CoClearDrawing(platform::Handle<AudienceVC> self);

  // Runs the client's timed sequences (the client is no behaviour).
  platform::Handle<platform::Behaviour> sequences_;
  std::optional<std::uint64_t> drawing_listener_, clear_listener_, colour_listener_;
};
