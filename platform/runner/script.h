#pragma once
// Scripts for the headless runner (docs/scripts.md): steps played in order on one App between
// frames. A script is read and checked whole before anything plays; the player then runs the
// frames its waits and taps ask for, works input, the screen and the device, the preference
// store, the clock and the app's handlers, writes screenshots and state dumps, and checks
// expectations.
//
// Adding an action: its step type below and in StepAction, its reader in the table of
// script.cpp (everything that can be checked before the first frame is checked there), its
// run() in the player (player.cpp), and its row in docs/scripts.md.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/services/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/input.h"
#include "platform/services/screen.h"

namespace platform {

class App;
class Node;
class RecentLog;
struct ParamType;
using Json = nlohmann::json;

// Where a touch or a tap lands: screen pixels, fractions of the screen, or the centre of a node's
// UI rectangle (found when the step plays).
struct ScreenPoint {
  enum class Kind { pixels, fraction, node };
  Kind kind = Kind::pixels;
  Vec2 value{0.0f};
  std::string node;
};

struct WaitStep {
  // One of the two; a wait of seconds lasts until the run time has reached its end.
  long long frames = 0;
  std::optional<double> seconds;
};
struct TouchStep {
  enum class Phase { down, move, up };
  Phase phase = Phase::down;
  int finger = 0;
  // Not given for an up: where the finger last was.
  std::optional<ScreenPoint> at;
};
struct TapStep {
  int finger = 0;
  ScreenPoint at;
};
struct TypeStep {
  std::string text;
};
struct BackspaceStep {
  int count = 1;
};
struct KeyStep {
  EditKey key = EditKey::enter;
};
struct PoseStep {
  std::optional<Vec3> position;
  std::optional<float> yaw, pitch;
};
struct WalkStep {
  float forward = 0.0f, right = 0.0f, up = 0.0f;
};
struct TurnStep {
  float yaw = 0.0f, pitch = 0.0f;
};
// `set_orientation` sets the screen directly; `turn_phone` (`phone`) turns the phone in the
// user's hand, which the screen follows unless the app has set its orientation.
struct OrientationStep {
  Orientation orientation = Orientation::portrait;
  bool phone = false;
};
struct SafeAreaStep {
  // A rectangle of the current orientation, else insets of the phone held in portrait.
  std::optional<Rect> rect;
  Insets insets;
};
struct ScreenshotStep {
  std::filesystem::path file;
};
struct DumpStep {
  std::filesystem::path file;
};
struct ExpectStep {
  enum class What { active, inactive, text, log, pref, scene };
  What what = What::active;
  // The node path, the log text, the preference key or the scene name.
  std::string subject;
  // The text a node should read.
  std::string equals;
  std::optional<LogLevel> level;
  // The preference's value; nullopt: the key is absent.
  std::optional<PrefValue> value;
};

struct SetPrefStep {
  std::string key;
  PrefValue value;
};
struct DeletePrefStep {
  std::string key;
};
struct TimeScaleStep {
  float scale = 1.0f;
};
// Runs a handler of a component on a node, as a binding of a scene file does. The type and its
// handler are checked against the registry when the script is read, the argument against the
// handler's parameter; the node (and a widget passed) are found when the step plays.
struct CallStep {
  std::string node;
  std::string component;
  std::string handler;
  // The argument of an integer, boolean, number or string parameter.
  ArgValue arg;
  // The widget passed to a widget parameter: its node and, optionally, its registered type.
  std::string widget_node;
  std::string widget_type;
};
// Ends the process as a phone that is killed ends: no quit hooks, no commit of the store.
struct KillStep {};

// The AR session's steps (ar_steps.cpp).
struct WaitForPlaneStep {
  // Fails the run when no plane (on `surface`, when given) is found within this many seconds.
  double timeout = 10.0;
  std::string surface;
};
struct LoseTrackingStep {
  int frames = 1;
};

// A two-finger gesture as a person makes it: fingers 0 and 1 go down either side of `center`,
// `from` pixels apart on a line turned `degrees_from` counter-clockwise from the horizontal
// (finger 0 on the left), then move every frame for `frames` frames until they are `to` apart on
// the line turned by `degrees_to`, and are lifted. A pinch changes the spread, a twist the turn.
struct GestureStep {
  Vec2 center{0.0f};
  float from = 0.0f, to = 0.0f;
  float degrees_from = 0.0f, degrees_to = 0.0f;
  int frames = 1;
  // Where the fingers are after `frame` of the frames of moving (0: where they go down).
  std::pair<Vec2, Vec2> fingers(int frame) const;
};

// What the user answers to the app's permission requests, and the app sent to the background
// and back (phone_steps.cpp).
struct PermissionsStep {
  std::optional<bool> microphone, camera;
};
struct PauseStep {
  bool paused = true;
};

// Bytes sent to the other phones of the channel on a data stream of the phone's RTC engine, any
// bytes a sender could send, for trying a receiver's checks (rtc_steps.cpp).
struct SendStreamBytesStep {
  std::vector<std::uint8_t> bytes;
  // The stream; 0: the engine's newest (the cast client's), one made when it has none.
  int stream = 0;
  // More than the engine's limit of 1024 bytes may go, as from a sender that does not keep to it.
  bool over_limit = false;
};

using StepAction = std::variant<WaitStep, TouchStep, TapStep, TypeStep, BackspaceStep, KeyStep, PoseStep, WalkStep,
                                TurnStep, OrientationStep, SafeAreaStep, ScreenshotStep, DumpStep, ExpectStep,
                                SetPrefStep, DeletePrefStep, TimeScaleStep, CallStep, KillStep, WaitForPlaneStep,
                                LoseTrackingStep, GestureStep, PermissionsStep, PauseStep, SendStreamBytesStep>;

// The exit status of a process ended by a kill step, as a shell reports one killed by SIGKILL.
constexpr int kKilledExitStatus = 137;

struct Step {
  std::size_t index = 0;
  // For messages: "tap", "expect text".
  std::string action;
  // "file: at /steps/3/tap"
  std::string place;
  StepAction what;
};

class Script {
 public:
  // FileError naming the file and the place of the first fault.
  static Script load(const std::filesystem::path& file);
  static Script parse(const Json& document, const std::string& source);

  const std::string& source() const { return source_; }
  const std::vector<Step>& steps() const { return steps_; }
  bool takes_screenshots() const;

 private:
  std::string source_;
  std::vector<Step> steps_;
};

struct PlayOptions {
  // Relative screenshot and dump files of the script are written here; the working directory
  // when empty.
  std::filesystem::path output_dir;
  // The lines `expect log` searches and the lines dump steps write. When not given, the player
  // adds sinks of its own to the App's log, which see the lines from the player's start on.
  std::shared_ptr<const LogCapture> log;
  std::shared_ptr<const RecentLog> recent;
  // Failed expects are written here as they happen, as well as kept.
  std::ostream* report = nullptr;
  // Put before the extension of every file the script writes (tagged_file), so that one script
  // played on several phones writes each phone's files apart.
  std::string file_tag;
};

// "shot.png" tagged "-audience-2" is "shot-audience-2.png"; an empty tag leaves the file as it is.
std::filesystem::path tagged_file(const std::filesystem::path& file, const std::string& tag);
// The files a script's screenshot and dump steps write, with their steps, in the order of the steps.
std::vector<std::pair<const Step*, std::filesystem::path>> written_files(const Script& script);

// Plays a script on an App. Call play_due() between frames and frame_ran() after each frame, or
// play_to_end() to have the player run the frames. A fault that shows only when a step plays (a
// node path with no node, a file that cannot be written) throws FileError naming the step's
// place; failed expects are kept and the script goes on. The player lives shorter than its App.
class ScriptPlayer {
 public:
  ScriptPlayer(App& app, Script script, PlayOptions options = {});
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Plays the steps due before the next frame: up to and including the next one that needs
  // frames to pass (a wait or a tap), or to the end.
  void play_due();
  void frame_ran();
  // Every step has played and every frame it asked for has run.
  bool finished() const;
  // Plays the rest of the script, running the frames it asks for.
  void play_to_end();

  int expects_played() const { return expects_played_; }
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  // A wait or a tap still needs frames to run.
  bool waiting() const;
  long long play(const Step& step);
  long long run(const Step& s, const WaitStep& w);
  long long run(const Step& s, const TouchStep& t);
  long long run(const Step& s, const TapStep& t);
  long long run(const Step& s, const TypeStep& t);
  long long run(const Step& s, const BackspaceStep& b);
  long long run(const Step& s, const KeyStep& k);
  long long run(const Step& s, const PoseStep& p);
  long long run(const Step& s, const WalkStep& w);
  long long run(const Step& s, const TurnStep& t);
  long long run(const Step& s, const OrientationStep& o);
  long long run(const Step& s, const SafeAreaStep& a);
  long long run(const Step& s, const ScreenshotStep& shot);
  long long run(const Step& s, const DumpStep& d);
  long long run(const Step& s, const ExpectStep& e);
  long long run(const Step& s, const SetPrefStep& p);
  long long run(const Step& s, const DeletePrefStep& d);
  long long run(const Step& s, const TimeScaleStep& t);
  long long run(const Step& s, const CallStep& c);
  [[noreturn]] long long run(const Step& s, const KillStep& k);
  long long run(const Step& s, const WaitForPlaneStep& w);
  long long run(const Step& s, const LoseTrackingStep& l);
  // Ends a wait for a plane once one is found, or fails it once its time is out.
  void settle_plane_wait();
  long long run(const Step& s, const GestureStep& g);
  long long run(const Step& s, const PermissionsStep& p);
  long long run(const Step& s, const PauseStep& p);
  long long run(const Step& s, const SendStreamBytesStep& b);
  // Moves the fingers of the gesture under way on, or lifts them, for the next frame.
  void go_on_with_gesture();

  Vec2 resolve(const Step& s, const ScreenPoint& at) const;
  ArgValue call_argument(const Step& s, const CallStep& c, const ParamType& param) const;
  std::filesystem::path output(const std::filesystem::path& file) const;
  void check_output_folders() const;
  // Why the expectation does not hold, or nullopt when it does.
  std::optional<std::string> check(const ExpectStep& e) const;
  std::optional<std::string> check_node(const ExpectStep& e) const;
  std::optional<std::string> check_text(const ExpectStep& e) const;
  std::optional<std::string> check_log(const ExpectStep& e) const;
  std::optional<std::string> check_pref(const ExpectStep& e) const;
  Node* try_node(const std::string& path) const;

  App& app_;
  Script script_;
  PlayOptions options_;
  std::shared_ptr<LogCapture> own_log_;
  std::shared_ptr<RecentLog> own_recent_;
  std::size_t next_ = 0;
  long long frames_left_ = 0;
  // The unscaled run time at which a wait of seconds ends.
  std::optional<double> wait_until_;
  // A wait for a plane: its step and the unscaled run time at which it times out.
  std::optional<std::pair<const Step*, double>> plane_wait_;
  // The up half of a tap, due once its first frame has run.
  std::optional<std::pair<int, Vec2>> lift_;
  // The gesture under way and the frames of moving it has had.
  std::optional<std::pair<GestureStep, int>> gesture_;
  // Where each finger the script holds down last was.
  std::map<int, Vec2> fingers_;
  int expects_played_ = 0;
  std::vector<std::string> failures_;
};

const char* orientation_name(Orientation orientation);

}  // namespace platform
