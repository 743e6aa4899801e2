// Playing scripts: input, the screen and the device between frames, outputs, and expectations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>
#include <type_traits>

#include <unistd.h>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/core/failure.h"
#include "platform/files/field_codec.h"
#include "platform/files/registry.h"
#include "platform/runner/dump.h"
#include "platform/runner/output_folder.h"
#include "platform/runner/script.h"
#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string describe(const PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) return "the integer " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    char text[32];
    // Nine significant digits tell any two different floats apart, so a mismatch never prints the
    // same number twice: 0.1f reads "the float 0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
    return std::string("the float ") + text;
  }
  return "the string " + quoted(std::get<std::string>(v));
}

// Floats read from the script and floats the app stores differ by rounding when the app computed
// its value; a millionth (relative) is far below anything a script means to tell apart.
bool same(const PrefValue& a, const PrefValue& b) {
  // The stored type is part of what is compared: the integer 1 and the float 1.0 are different
  // values.
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    // The scale is the largest of 1 and both magnitudes, so the tolerance never falls below 1e-6:
    // 0.5 and 0.5000005 are the same, and near 1000 a difference of 0.001 passes. NaN equals
    // nothing, itself included.
    return std::abs(*x - y) <= 1e-6f * std::max({1.0f, std::abs(*x), std::abs(y)});
  }
  return a == b;
}

}  // namespace

// A log or recent log that the caller did not give is made here and attached to the app. options_
// then always holds both, and the steps use them without a null check. own_log_ and own_recent_
// stay null for what the caller gave.
ScriptPlayer::ScriptPlayer(App& app, Script script, PlayOptions options)
    : app_(app), script_(std::move(script)), options_(std::move(options)) {
  if (!options_.log) {
    own_log_ = std::make_shared<LogCapture>();
    app_.log().add_sink(own_log_);
    options_.log = own_log_;
  }
  if (!options_.recent) {
    own_recent_ = std::make_shared<RecentLog>();
    app_.log().add_sink(own_recent_);
    options_.recent = own_recent_;
  }
  // Comes last because it needs script_ and options_ in place. A folder that cannot be used throws
  // here, before any step has played.
  check_output_folders();
}

ScriptPlayer::~ScriptPlayer() {
  // Only sinks this player attached are removed; those given by the caller stay as they were.
  if (own_log_) app_.log().remove_sink(own_log_.get());
  if (own_recent_) app_.log().remove_sink(own_recent_.get());
}

// True while a frame must still run before the next step: frames left to count, a plane wait, or a
// deadline in unscaled time that the clock has not reached.
bool ScriptPlayer::waiting() const {
  if (frames_left_ > 0 || plane_wait_) return true;
  // Once the app has quit no frame runs and its clock stands: a wait of seconds would never end.
  return wait_until_ && !app_.has_quit() && !Clock::reached(app_.clock().unscaled_time(), *wait_until_);
}

// Plays everything due before the next frame. Steps that return 0 follow each other without a
// frame between them; the loop ends at the first that needs one. Call it before each frame, and
// frame_ran() after it.
void ScriptPlayer::play_due() {
  settle_plane_wait();
  while (!waiting()) {
    // The deadline has passed, or the app has quit; dropping it keeps it from being tested again
    // after later steps.
    wait_until_.reset();
    // A gesture or tap under way goes before the next step, so a script cannot act between its
    // frames. The two never overlap, since either starts only from a new step, which is reached
    // when neither is pending.
    if (gesture_) {
      go_on_with_gesture();
      return;
    }
    if (lift_) {
      app_.input().finger_up(lift_->first, lift_->second);
      lift_.reset();
      // One frame must see the finger up before the next step. A tap therefore takes two frames:
      // one with the finger down, one with it lifted.
      frames_left_ = 1;
      return;
    }
    if (next_ >= script_.steps().size()) return;
    // next_ moves on before the step plays, so a step that throws is not played again by a later
    // call.
    frames_left_ = play(script_.steps()[next_++]);
  }
}

// Called once after each frame. Waits in seconds are not counted here; waiting() reads them off
// the clock.
void ScriptPlayer::frame_ran() {
  if (frames_left_ > 0) --frames_left_;
}

// Having no steps left is not enough: after a final tap or gesture the fingers are still down, and
// the frame that sees them lifted has yet to run.
bool ScriptPlayer::finished() const { return next_ >= script_.steps().size() && !waiting() && !lift_ && !gesture_; }

// The first steps act before the first frame. frame_ran() counts each turn of the loop whatever
// run_frame() did, so a wait in frames still ends after the app has quit.
void ScriptPlayer::play_to_end() {
  play_due();
  while (!finished()) {
    app_.run_frame();
    frame_ran();
    play_due();
  }
}

// The type of the action picks the overload of run(). Its result is the number of frames to run
// before the next step, 0 for none.
long long ScriptPlayer::play(const Step& step) {
  return std::visit([&](const auto& action) { return run(step, action); }, step.what);
}

long long ScriptPlayer::run(const Step& s, const WaitStep& w) {
  if (!w.seconds) return w.frames;
  // Dividing by the fixed step estimates the frames of the wait: with a step of 0.02 s, anything
  // above 2e10 seconds is refused.
  if (*w.seconds / app_.clock().fixed_step() > 1e12)
    throw FileError(s.place + ": a wait of " + std::to_string(*w.seconds) + " s takes too many frames");
  // Unscaled: the time scale does not stretch a wait.
  wait_until_ = app_.clock().unscaled_time() + *w.seconds;
  // No frames to count, yet play_due() stops here, because the deadline just set makes waiting()
  // true.
  return 0;
}

long long ScriptPlayer::run(const Step& s, const TouchStep& t) {
  // A touch without a point acts where this finger's last touch step left it. Taps and gestures do
  // not record their positions in fingers_.
  const Vec2 at = t.at ? resolve(s, *t.at) : fingers_[t.finger];
  switch (t.phase) {
    case TouchStep::Phase::down: app_.input().finger_down(t.finger, at); break;
    case TouchStep::Phase::move: app_.input().finger_move(t.finger, at); break;
    case TouchStep::Phase::up: app_.input().finger_up(t.finger, at); break;
  }
  if (t.phase == TouchStep::Phase::up)
    fingers_.erase(t.finger);
  else
    fingers_[t.finger] = at;
  return 0;
}

long long ScriptPlayer::run(const Step& s, const TapStep& t) {
  // Resolved once and kept for the lift, so both happen at the same pixel even if the frame
  // between them moves the node.
  const Vec2 at = resolve(s, t.at);
  app_.input().finger_down(t.finger, at);
  lift_ = std::make_pair(t.finger, at);
  return 1;
}

long long ScriptPlayer::run(const Step&, const TypeStep& t) {
  app_.input().type_text(t.text);
  return 0;
}

long long ScriptPlayer::run(const Step&, const BackspaceStep& b) {
  for (int i = 0; i < b.count; ++i) app_.input().press_backspace();
  return 0;
}

long long ScriptPlayer::run(const Step&, const KeyStep& k) {
  app_.input().press_key(k.key);
  return 0;
}

long long ScriptPlayer::run(const Step&, const PoseStep& p) {
  // Starts from the present pose, so whatever the step leaves out keeps its value.
  DevicePose pose = app_.device().pose();
  if (p.position) pose.position = *p.position;
  if (p.yaw) pose.yaw = *p.yaw;
  if (p.pitch) pose.pitch = *p.pitch;
  app_.device().set_pose(pose);
  return 0;
}

long long ScriptPlayer::run(const Step&, const WalkStep& w) {
  app_.device().move(w.forward, w.right, w.up);
  return 0;
}

long long ScriptPlayer::run(const Step&, const TurnStep& t) {
  app_.device().turn(t.yaw, t.pitch);
  return 0;
}

long long ScriptPlayer::run(const Step&, const OrientationStep& o) {
  if (o.phone)
    app_.screen().turn_phone(o.orientation);
  else
    app_.screen().set_orientation(o.orientation);
  return 0;
}

long long ScriptPlayer::run(const Step& s, const SafeAreaStep& a) {
  const Screen& screen = app_.screen();
  if (!a.rect) {
    const Insets& i = a.insets;
    // Insets are given for the phone held in portrait, so the sides swap in landscape: a 1920 x
    // 1080 screen is checked as 1080 wide and 1920 high. Insets that add up to exactly a side are
    // accepted.
    const int portrait_width = screen.landscape() ? screen.height() : screen.width();
    const int portrait_height = screen.landscape() ? screen.width() : screen.height();
    if (i.left + i.right > static_cast<float>(portrait_width) || i.top + i.bottom > static_cast<float>(portrait_height))
      throw FileError(s.place + "/insets: the insets do not fit in the screen held in portrait (" +
                      std::to_string(portrait_width) + " x " + std::to_string(portrait_height) +
                      "): left and right are at most its width together, top and bottom at most its height");
    app_.screen().set_safe_area_insets(a.insets);
    return 0;
  }
  // Unlike insets, a rectangle is measured in the screen as it is now held, with no swap of the
  // sides.
  const Rect r = *a.rect;
  if (r.x + r.width > static_cast<float>(screen.width()) || r.y + r.height > static_cast<float>(screen.height()))
    throw FileError(s.place + "/rect: the safe area does not fit in the screen (" + std::to_string(screen.width()) +
                    " x " + std::to_string(screen.height()) + ")");
  app_.screen().set_safe_area(r);
  return 0;
}

long long ScriptPlayer::run(const Step& s, const ScreenshotStep& shot) {
  try {
    write_screenshot(app_, output(shot.file));
  } catch (const Failure& e) {
    // Rethrown with the step's place in front, so the message tells which step of the script could
    // not write its file.
    throw FileError(s.place + ": " + e.what());
  }
  return 0;
}

long long ScriptPlayer::run(const Step& s, const DumpStep& d) {
  try {
    write_state(app_, options_.recent->lines(), output(d.file));
  } catch (const Failure& e) {
    throw FileError(s.place + ": " + e.what());
  }
  return 0;
}

// A failed expectation does not stop the script: it is reported and kept in failures_, and the
// next step plays. No frame runs for it, so it sees the state left by the last frame and the steps
// since.
long long ScriptPlayer::run(const Step& s, const ExpectStep& e) {
  ++expects_played_;
  const auto why = check(e);
  if (!why) return 0;
  std::string message = script_.source() + ": step " + std::to_string(s.index) + " (" + s.action +
                        ") failed at frame " + std::to_string(app_.clock().frame()) + ": " + *why;
  // Printed before the message is moved into failures_, and flushed so that it is out before later
  // steps play.
  if (options_.report) *options_.report << "rescue-ar: " << message << "\n" << std::flush;
  failures_.push_back(std::move(message));
  return 0;
}

long long ScriptPlayer::run(const Step&, const SetPrefStep& p) {
  PreferenceStore& prefs = app_.prefs();
  // The type held by the variant chooses the setter, so the value is stored with the type that
  // check_pref() later compares.
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>)
          prefs.set_int(p.key, v);
        else if constexpr (std::is_same_v<V, float>)
          prefs.set_float(p.key, v);
        else
          prefs.set_string(p.key, v);
      },
      p.value);
  return 0;
}

long long ScriptPlayer::run(const Step&, const DeletePrefStep& d) {
  app_.prefs().delete_key(d.key);
  return 0;
}

long long ScriptPlayer::run(const Step&, const TimeScaleStep& t) {
  app_.clock().set_time_scale(t.scale);
  return 0;
}

long long ScriptPlayer::run(const Step& s, const CallStep& c) {
  Node* node = try_node(c.node);
  if (!node)
    throw FileError(s.place + "/node: no node at '" + c.node + "' in scene '" + app_.scenes().current().name() + "'");
  Component* target = find_component_named(*node, c.component);
  if (!target) throw FileError(s.place + "/component: node '" + c.node + "' has no " + c.component);
  // The component's own type: a subclass may register the handler again.
  const HandlerInfo* handler = target->type_info()->find_handler(c.handler);
  // Worked out before guarded(), so the FileError of a bad argument is thrown outside the guarded
  // call of the handler.
  const ArgValue arg = call_argument(s, c, handler->param);
  app_.guarded(target, handler->name, [&] { handler->call(*target, arg); });
  return 0;
}

// Only a component parameter needs a lookup; other arguments pass as the script gave them. With a
// widget type the node's component of that name is taken, otherwise its first component that the
// parameter accepts.
ArgValue ScriptPlayer::call_argument(const Step& s, const CallStep& c, const ParamType& param) const {
  if (param.kind != ArgKind::component) return c.arg;
  Node* node = try_node(c.widget_node);
  if (!node)
    throw FileError(s.place + "/arg: no node at '" + c.widget_node + "' in scene '" +
                    app_.scenes().current().name() + "'");
  Component* widget = nullptr;
  if (!c.widget_type.empty()) {
    widget = find_component_named(*node, c.widget_type);
  } else {
    for (const auto& candidate : node->components())
      if (param.accepts(*candidate)) {
        widget = candidate.get();
        break;
      }
  }
  // A component found by name may still be of a type the handler does not take, so both ways of
  // finding it are checked here.
  if (!widget || !param.accepts(*widget))
    throw FileError(s.place + "/arg: node '" + c.widget_node + "' has no " +
                    (c.widget_type.empty() ? param.component_label() : c.widget_type) + " to pass (" + c.component +
                    "." + c.handler + " takes a " + param.component_label() + ")");
  return Handle<Component>(widget);
}

long long ScriptPlayer::run(const Step& s, const KillStep&) {
  // Every sink writes its lines through at once; what is still buffered elsewhere goes now, as
  // a phone's log would have reached its reader. Nothing else runs: no quit hooks, no commit.
  app_.log().warning("The process is killed (" + s.place + "): no quit hooks, no commit of the preference store");
  // _exit() runs no destructors and flushes nothing. The C++ streams go first, since they may hand
  // their text to the C buffers, which fflush(nullptr) then empties.
  if (options_.report) options_.report->flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(kKilledExitStatus);
}

// Puts both fingers down at the start of the path and leaves the rest to go_on_with_gesture(). A
// gesture of 3 frames takes 5: one down, three moving, one lifted.
long long ScriptPlayer::run(const Step&, const GestureStep& g) {
  const auto [f0, f1] = g.fingers(0);
  app_.input().finger_down(0, f0);
  app_.input().finger_down(1, f1);
  gesture_ = std::make_pair(g, 0);
  return 1;
}

// One frame of moving each, then one with both lifted where the last move left them.
void ScriptPlayer::go_on_with_gesture() {
  // References into gesture_: ++done advances the stored count, and neither name may be used after
  // the reset() below.
  auto& [g, done] = *gesture_;
  frames_left_ = 1;
  if (done < g.frames) {
    const auto [f0, f1] = g.fingers(++done);
    app_.input().finger_move(0, f0);
    app_.input().finger_move(1, f1);
    return;
  }
  const auto [f0, f1] = g.fingers(g.frames);
  app_.input().finger_up(0, f0);
  app_.input().finger_up(1, f1);
  gesture_.reset();
}

// Turns a script's point into screen pixels at the moment the step plays. A fraction scales with
// the present size of the screen: (0.5, 0.5) of 1080 x 1920 is (540, 960).
Vec2 ScriptPlayer::resolve(const Step& s, const ScreenPoint& at) const {
  switch (at.kind) {
    case ScreenPoint::Kind::pixels: return at.value;
    case ScreenPoint::Kind::fraction: return at.value * app_.screen().size();
    case ScreenPoint::Kind::node: break;
  }
  const Node* node = try_node(at.node);
  if (!node)
    throw FileError(s.place + "/node: no node at '" + at.node + "' in scene '" + app_.scenes().current().name() + "'");
  // The centre of the node's laid out rectangle: x 100 and width 40 give 120.
  const Rect r = ui_layout(*node).screen_rect();
  return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

// Puts the tag before the extension: "shots/menu.png" with the tag "-2" becomes
// "shots/menu-2.png". The folder is unchanged.
std::filesystem::path tagged_file(const std::filesystem::path& file, const std::string& tag) {
  if (tag.empty()) return file;
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + tag + file.extension().string());
  return out;
}

// Paths are as the script writes them, without tag or output folder. The step pointers point into
// the script, which must outlive the result. A new kind of step that writes a file belongs here
// too, or its folder is not checked before the run.
std::vector<std::pair<const Step*, std::filesystem::path>> written_files(const Script& script) {
  std::vector<std::pair<const Step*, std::filesystem::path>> out;
  for (const auto& step : script.steps()) {
    if (const auto* shot = std::get_if<ScreenshotStep>(&step.what)) out.emplace_back(&step, shot->file);
    if (const auto* d = std::get_if<DumpStep>(&step.what)) out.emplace_back(&step, d->file);
  }
  return out;
}

std::filesystem::path ScriptPlayer::output(const std::filesystem::path& file) const {
  const std::filesystem::path named = tagged_file(file, options_.file_tag);
  // An absolute path in the script replaces output_dir altogether, as the path operator / does.
  return options_.output_dir.empty() ? named : options_.output_dir / named;
}

void ScriptPlayer::check_output_folders() const {
  // A script of a hundred screenshots into one folder tries it once.
  std::set<std::filesystem::path> fine;
  for (const auto& [step, file] : written_files(script_)) {
    // Uses output() as the writing steps do, so the folder tried is the one they will write to.
    const auto folder = output(file).parent_path();
    if (fine.count(folder)) continue;
    if (const auto problem = output_folder_problem(folder)) throw FileError(step->place + ": " + *problem);
    fine.insert(folder);
  }
}

// The current scene is searched first, so a path found in both scenes means its node, not the
// persistent one.
Node* ScriptPlayer::try_node(const std::string& path) const {
  if (Node* n = app_.scenes().current().find_path(path)) return n;
  return app_.scenes().persistent().find_path(path);
}

std::optional<std::string> ScriptPlayer::check(const ExpectStep& e) const {
  switch (e.what) {
    case ExpectStep::What::active:
    case ExpectStep::What::inactive: return check_node(e);
    case ExpectStep::What::text: return check_text(e);
    case ExpectStep::What::log: return check_log(e);
    case ExpectStep::What::pref: return check_pref(e);
    case ExpectStep::What::scene: break;
  }
  const std::string& name = app_.scenes().current().name();
  if (name == e.subject) return std::nullopt;
  return "expected the scene " + quoted(e.subject) + ", found " + quoted(name);
}

// Compares the node's state with its parents counted in. A missing node fails an expectation of
// inactive as well as one of active.
std::optional<std::string> ScriptPlayer::check_node(const ExpectStep& e) const {
  const bool want_active = e.what == ExpectStep::What::active;
  const std::string wanted = std::string("expected ") + quoted(e.subject) + (want_active ? " active" : " inactive");
  const Node* node = try_node(e.subject);
  if (!node) return wanted + ", found no node at that path in scene " + quoted(app_.scenes().current().name());
  if (node->active_in_hierarchy() == want_active) return std::nullopt;
  if (want_active && node->active_self()) return wanted + ", found it inactive (its own flag is on; a parent is off)";
  return wanted + ", found it " + (want_active ? "inactive" : "active");
}

std::optional<std::string> ScriptPlayer::check_text(const ExpectStep& e) const {
  const std::string wanted = "expected " + quoted(e.subject) + " to read " + quoted(e.equals);
  const Node* node = try_node(e.subject);
  if (!node) return wanted + ", found no node at that path in scene " + quoted(app_.scenes().current().name());
  const std::string* text = nullptr;
  // An input field goes before a Text on the same node. The comparison below is exact, spaces and
  // case included.
  if (const auto* field = node->get_component<InputField>())
    text = &field->text();
  else if (const auto* label = node->get_component<Text>())
    text = &label->text();
  if (!text) return wanted + ", found neither a Text nor an input field on it";
  if (*text == e.equals) return std::nullopt;
  return wanted + ", found " + quoted(*text);
}

std::optional<std::string> ScriptPlayer::check_log(const ExpectStep& e) const {
  const bool found = e.level ? options_.log->contains(*e.level, e.subject) : options_.log->contains(e.subject);
  if (found) return std::nullopt;
  const std::string at_level = e.level ? " at level " + std::string(level_name(*e.level)) : "";
  return "expected a log line containing " + quoted(e.subject) + at_level + ", found none";
}

std::optional<std::string> ScriptPlayer::check_pref(const ExpectStep& e) const {
  const auto& values = app_.prefs().values();
  const auto it = values.find(e.subject);
  const std::string key = "the preference " + quoted(e.subject);
  // An expectation without a value asks for the key to be absent; any stored value then fails it.
  if (!e.value) {
    if (it == values.end()) return std::nullopt;
    return "expected " + key + " absent, found " + describe(it->second);
  }
  const std::string wanted = "expected " + key + " to hold " + describe(*e.value);
  if (it == values.end()) return wanted + ", found the key absent";
  if (same(it->second, *e.value)) return std::nullopt;
  return wanted + ", found " + describe(it->second);
}

}  // namespace platform
