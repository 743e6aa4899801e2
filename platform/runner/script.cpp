// Reading script files: every step is checked, and the fingers it moves are followed, before
// anything plays, so that a fault is refused with its place instead of surfacing mid-run.

#include "platform/runner/script.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/files/json_file.h"
#include "platform/files/json_reader.h"
#include "platform/files/registry.h"
#include "platform/runner/ar_steps.h"
#include "platform/runner/phone_steps.h"
#include "platform/runner/rtc_steps.h"

namespace platform {

namespace {

std::string joined(std::initializer_list<std::string_view> names) {
  std::string out;
  for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// The one key of `allowed` that `j` holds; with `optional`, "" when it holds none.
std::string one_of(JsonReader& r, const Json& j, std::initializer_list<std::string_view> allowed,
                   bool optional = false) {
  std::string found;
  for (auto key : allowed) {
    if (!j.contains(key)) continue;
    // Two keys of one choice are refused rather than ranked: {"node": ..., "pixels": ...} does not
    // say which was meant.
    if (!found.empty()) r.fail("give one of " + joined(allowed) + ", not both " + found + " and " + std::string(key));
    found = key;
  }
  // r.fail does not return, here or elsewhere, so the code after a check can count on what was
  // checked.
  if (found.empty() && !optional) r.fail("give one of " + joined(allowed));
  return found;
}

// For actions whose members are all optional: an empty object would play as a step that does
// nothing.
void at_least_one(JsonReader& r, const Json& j, std::initializer_list<std::string_view> allowed) {
  r.object(j, allowed);
  if (j.empty()) r.fail("give at least one of " + joined(allowed));
}

// A member that the object must hold, returned so that it can stand in an expression. read() below
// does the same for a JSON value that is already at hand.
template <class T>
T value(JsonReader& r, const Json& object, const std::string& key) {
  T out{};
  r.required(object, key, out);
  return out;
}

template <class T>
T read(JsonReader& r, const Json& j) {
  T out{};
  Codec<T>::read(j, out, r);
  return out;
}

// Adds the key to the place only when it fails. Zero passes.
void not_negative(JsonReader& r, const std::string& key, double v, const std::string& what) {
  if (v >= 0.0) return;
  PathScope at(r, key);
  r.fail(what + " is 0 or more");
}

std::string node_path(JsonReader& r, const Json& j) {
  const auto path = read<std::string>(r, j);
  // The test for an empty path comes first, as front() and back() need a character. "Menu/Play"
  // passes; "/Menu", "Menu/" and "Menu//Play" each have an empty name and do not.
  const bool empty_part = path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos;
  if (empty_part) r.fail("'" + path + "' is not a node path (names joined by '/', none empty)");
  return path;
}

// Looks at the name only. The folder depends on the player's options, so ScriptPlayer tries it
// when it is constructed.
std::filesystem::path output_file(JsonReader& r, const Json& j) {
  const auto file = read<std::string>(r, j);
  if (file.empty()) r.fail("a file name is not empty");
  return file;
}

// Reads the point under `key`, which the caller got from one_of: node, pixels or fraction. Whether
// the node exists is not known before the step plays.
ScreenPoint point(JsonReader& r, const Json& j, const std::string& key) {
  ScreenPoint p;
  PathScope at(r, key);
  if (key == "node") {
    p.kind = ScreenPoint::Kind::node;
    p.node = node_path(r, j[key]);
    return p;
  }
  p.value = read<Vec2>(r, j[key]);
  p.kind = key == "pixels" ? ScreenPoint::Kind::pixels : ScreenPoint::Kind::fraction;
  // Both ends count as on the screen. Pixels have no such check, as the size of the screen is not
  // known here.
  if (p.kind == ScreenPoint::Kind::fraction && (p.value.x < 0 || p.value.x > 1 || p.value.y < 0 || p.value.y > 1))
    r.fail("fractions of the screen are from 0 to 1");
  return p;
}

// Finger 0 when the step names none.
int finger(JsonReader& r, const Json& j) {
  int f = 0;
  if (r.optional(j, "finger", f) && f < 0) {
    PathScope at(r, "finger");
    r.fail("fingers are numbered from 0");
  }
  return f;
}

StepAction wait(JsonReader& r, const Json& j) {
  r.object(j, {"seconds", "frames"});
  WaitStep w;
  // The player tells the two forms apart by whether `seconds` is set, so it is filled only when
  // that key was given. Zero is accepted for both and holds nothing back.
  const std::string key = one_of(r, j, {"seconds", "frames"});
  if (key == "frames") {
    w.frames = value<int>(r, j, key);
    not_negative(r, key, static_cast<double>(w.frames), "a number of frames");
  } else {
    w.seconds = value<double>(r, j, key);
    not_negative(r, key, *w.seconds, "a wait");
  }
  return w;
}

StepAction touch(JsonReader& r, const Json& j, TouchStep::Phase phase) {
  r.object(j, {"finger", "node", "pixels", "fraction"});
  TouchStep t;
  t.phase = phase;
  t.finger = finger(r, j);
  // Only a lift may leave out its point: the player then lifts the finger where it last was.
  const std::string key = one_of(r, j, {"node", "pixels", "fraction"}, phase == TouchStep::Phase::up);
  if (!key.empty()) t.at = point(r, j, key);
  return t;
}

StepAction tap(JsonReader& r, const Json& j) {
  r.object(j, {"finger", "node", "pixels", "fraction"});
  TapStep t;
  t.finger = finger(r, j);
  t.at = point(r, j, one_of(r, j, {"node", "pixels", "fraction"}));
  return t;
}

StepAction type(JsonReader& r, const Json& j) {
  TypeStep t{read<std::string>(r, j)};
  if (t.text.empty()) r.fail("a text to type is not empty");
  return t;
}

StepAction backspace(JsonReader& r, const Json& j) {
  BackspaceStep b{read<int>(r, j)};
  // The player sends one key press for each count, all before the same frame; the upper end bounds
  // that burst.
  if (b.count < 1 || b.count > 10000) r.fail("a number of presses is from 1 to 10000");
  return b;
}

StepAction key(JsonReader& r, const Json& j) {
  constexpr EditKey all[] = {EditKey::backspace, EditKey::enter, EditKey::escape};
  const std::string names = joined({key_name(all[0]), key_name(all[1]), key_name(all[2])});
  // A value that is no string is refused for its type; a string that names no key falls through to
  // the message after the loop.
  if (!j.is_string()) expected(r, "a key (" + names + ")", j);
  for (EditKey k : all)
    if (j.get<std::string>() == key_name(k)) return KeyStep{k};
  r.fail("no key " + j.dump() + " (the keys: " + names + ")");
}

StepAction set_pose(JsonReader& r, const Json& j) {
  at_least_one(r, j, {"position", "yaw", "pitch"});
  PoseStep p;
  // Each member is set only when its key is there: the player keeps the device's own value for
  // those left unset.
  if (Vec3 v; r.optional(j, "position", v)) p.position = v;
  if (float v; r.optional(j, "yaw", v)) p.yaw = v;
  if (float v; r.optional(j, "pitch", v)) p.pitch = v;
  return p;
}

StepAction walk(JsonReader& r, const Json& j) {
  at_least_one(r, j, {"forward", "right", "up"});
  WalkStep w;
  r.optional(j, "forward", w.forward);
  r.optional(j, "right", w.right);
  r.optional(j, "up", w.up);
  return w;
}

StepAction turn(JsonReader& r, const Json& j) {
  at_least_one(r, j, {"yaw", "pitch"});
  TurnStep t;
  r.optional(j, "yaw", t.yaw);
  r.optional(j, "pitch", t.pitch);
  return t;
}

StepAction set_orientation(JsonReader& r, const Json& j) {
  constexpr Orientation all[] = {Orientation::portrait, Orientation::portrait_upside_down, Orientation::landscape_left,
                                 Orientation::landscape_right};
  for (Orientation o : all) {
    // Compared as long long, so that a large number is not cut down to an int first: 4294967297
    // would otherwise turn into 1 and pass for an orientation.
    const bool by_number = j.is_number_integer() && j.get<long long>() == static_cast<int>(o);
    const bool by_name = j.is_string() && j.get<std::string>() == orientation_name(o);
    if (by_number || by_name) return OrientationStep{o};
  }
  // A number or a string is of the right type but matches no orientation, so the message shows it;
  // anything else is refused for its type.
  if (j.is_number_integer() || j.is_string()) r.fail("no orientation " + j.dump());
  expected(r, "an orientation (1 to 4, or portrait, portrait_upside_down, landscape_left, landscape_right)", j);
}

StepAction turn_phone(JsonReader& r, const Json& j) {
  for (Orientation o : {Orientation::portrait, Orientation::landscape_left}) {
    const bool by_number = j.is_number_integer() && j.get<long long>() == static_cast<int>(o);
    const bool by_name = j.is_string() && j.get<std::string>() == orientation_name(o);
    if (by_number || by_name) return OrientationStep{o, true};
  }
  const char* held = "portrait or landscape_left (1 or 3): the phone turns between the two orientations the app uses";
  if (j.is_number_integer() || j.is_string()) r.fail("the phone is not held " + j.dump() + "; it is held " + held);
  expected(r, std::string("how the phone is held, ") + held, j);
}

// Only signs are checked here. Whether the area fits depends on the screen and how it is held when
// the step plays, so ScriptPlayer::run checks that.
StepAction set_safe_area(JsonReader& r, const Json& j) {
  r.object(j, {"rect", "insets"});
  SafeAreaStep a;
  if (one_of(r, j, {"rect", "insets"}) == "rect") {
    a.rect = value<Rect>(r, j, "rect");
    if (a.rect->x < 0 || a.rect->y < 0 || a.rect->width < 0 || a.rect->height < 0) {
      PathScope at(r, "rect");
      r.fail("a safe area has no negative position or size");
    }
    return a;
  }
  PathScope at(r, "insets");
  const Json& insets = j["insets"];
  r.object(insets, {"top", "bottom", "left", "right"});
  // Pairs each key with the field it fills, so that one loop reads all four sides and checks them
  // alike.
  const std::pair<const char*, float*> sides[] = {
      {"top", &a.insets.top}, {"bottom", &a.insets.bottom}, {"left", &a.insets.left}, {"right", &a.insets.right}};
  for (const auto& [key, side] : sides)
    if (r.optional(insets, key, *side)) not_negative(r, key, *side, "an inset");
  return a;
}

// {"pinch": {"center", "from", "to", "frames"}} and {"twist": {"center", "spread", "degrees", "frames"}}.
StepAction gesture(JsonReader& r, const Json& j, bool pinch) {
  if (pinch)
    r.object(j, {"center", "from", "to", "frames"});
  else
    r.object(j, {"center", "spread", "degrees", "frames"});
  GestureStep g;
  g.center = value<Vec2>(r, j, "center");
  g.frames = value<int>(r, j, "frames");
  // At least 1, because GestureStep::fingers divides by the number of frames.
  if (g.frames < 1 || g.frames > 100000) {
    PathScope at(r, "frames");
    r.fail("a gesture lasts 1 to 100000 frames");
  }
  auto spread = [&](const char* key) {
    const float v = value<float>(r, j, key);
    // Written as a negated test so that a value that is not a number is refused along with 0 and
    // below.
    if (!(v > 0.0f)) {
      PathScope at(r, key);
      r.fail("the fingers are more than 0 pixels apart");
    }
    return v;
  };
  if (pinch) {
    g.from = spread("from");
    g.to = spread("to");
  } else {
    // A twist is a gesture whose fingers keep their distance, so both ends get the same spread and
    // only the angle changes. The degrees may be negative, which turns the other way.
    g.from = g.to = spread("spread");
    g.degrees_to = value<float>(r, j, "degrees");
  }
  return g;
}

StepAction screenshot(JsonReader& r, const Json& j) { return ScreenshotStep{output_file(r, j)}; }
StepAction dump(JsonReader& r, const Json& j) { return DumpStep{output_file(r, j)}; }

// The order of the tests gives two messages: a string that is no level is shown with the names
// allowed, and any other JSON type is refused for its type.
LogLevel level(JsonReader& r, const Json& j) {
  for (LogLevel l : {LogLevel::info, LogLevel::warning, LogLevel::error})
    if (j.is_string() && j.get<std::string>() == level_name(l)) return l;
  if (j.is_string()) r.fail("no log level " + j.dump() + " (the levels: info, warning, error)");
  expected(r, "a log level (info, warning, error)", j);
}

// The key decides the type, not the look of the number: {"float": 3} gives a float, which the
// player will not take as equal to a stored integer 3.
PrefValue typed_value(JsonReader& r, const Json& j, const std::string& key) {
  PathScope at(r, key);
  if (key == "int") return read<int>(r, j[key]);
  if (key == "float") {
    const auto v = read<float>(r, j[key]);
    // An infinity would not even match itself in the player's comparison, where the difference of
    // two infinities is not a number.
    if (!std::isfinite(v)) r.fail("a float preference is a finite number");
    return v;
  }
  return read<std::string>(r, j[key]);
}

// An expectation with nullopt means that the key must not be in the store.
std::optional<PrefValue> pref_value(JsonReader& r, const Json& j) {
  const std::string key = one_of(r, j, {"int", "float", "string", "absent"});
  if (key != "absent") return typed_value(r, j, key);
  PathScope at(r, key);
  // "absent": false would say that the key exists without saying what it holds, so only true is
  // accepted.
  if (!read<bool>(r, j[key])) r.fail("absent is true (leave it out otherwise)");
  return std::nullopt;
}

StepAction set_pref(JsonReader& r, const Json& j) {
  // "absent" is no choice here: removing a key is the work of delete_pref.
  r.object(j, {"key", "int", "float", "string"});
  SetPrefStep p;
  r.required(j, "key", p.key);
  p.value = typed_value(r, j, one_of(r, j, {"int", "float", "string"}));
  return p;
}

StepAction delete_pref(JsonReader& r, const Json& j) { return DeletePrefStep{read<std::string>(r, j)}; }

StepAction time_scale(JsonReader& r, const Json& j) {
  const auto scale = read<float>(r, j);
  // 0 holds game time; far beyond 100 a frame step jumps over whatever a script could watch.
  if (!(scale >= 0.0f && scale <= 100.0f)) r.fail("a time scale is from 0 to 100");
  return TimeScaleStep{scale};
}

// The argument as the handler's parameter takes it, or the refusal that names both kinds.
void call_argument(JsonReader& r, const Json& j, const std::string& label, const ParamType& param, CallStep& c) {
  // Each case tests the JSON type before it reads, so that a mismatch is told in terms of the
  // handler, as in "Door.open takes ..., not ...", rather than as a bare conversion error.
  const auto refuse = [&] { r.fail(label + " takes " + arg_kind_name(param.kind) + ", not " + json_type_name(j)); };
  switch (param.kind) {
    case ArgKind::integer:
      // A number written with a decimal point, such as 3.0, is not an integer here. The other way
      // round is fine: 3 is accepted where the handler takes a number.
      if (!j.is_number_integer()) refuse();
      c.arg = read<int>(r, j);
      return;
    case ArgKind::boolean:
      if (!j.is_boolean()) refuse();
      c.arg = j.get<bool>();
      return;
    case ArgKind::number:
      if (!j.is_number()) refuse();
      c.arg = read<float>(r, j);
      return;
    case ArgKind::text:
      if (!j.is_string()) refuse();
      c.arg = j.get<std::string>();
      return;
    case ArgKind::vector2:
      if (!j.is_array() || j.size() != 2) refuse();
      c.arg = read<Vec2>(r, j);
      return;
    case ArgKind::component: {
      if (!j.is_string() && !j.is_object()) refuse();
      const auto ref = read_component_ref(j, r, "a widget: a node path or {\"node\", \"component\"}");
      // Only the path and the type are kept. ScriptPlayer::call_argument finds the widget when the
      // step plays and checks that the handler accepts it.
      c.widget_node = ref->path;
      c.widget_type = ref->type;
      return;
    }
    case ArgKind::none: break;
  }
}

// Checks a call against the registry while reading, so that a misspelt type or handler or a wrong
// argument is refused before a frame runs. Of the node only the form of its path can be checked.
StepAction call(JsonReader& r, const Json& j) {
  r.object(j, {"node", "component", "handler", "arg"});
  CallStep c;
  {
    // The inner block ends this scope, so that faults found further down are not placed under
    // "node".
    PathScope at(r, "node");
    if (!j.contains("node")) r.fail("missing: a call names its node");
    c.node = node_path(r, j["node"]);
  }
  r.required(j, "component", c.component);
  r.required(j, "handler", c.handler);
  // The registry must already hold the app's component types when a script is read; a type
  // registered later is refused here.
  const TypeInfo* type = Registry::global().find(c.component);
  if (!type) {
    PathScope at(r, "component");
    r.fail("no component type '" + c.component + "'");
  }
  const HandlerInfo* handler = type->find_handler(c.handler);
  if (!handler) {
    PathScope at(r, "handler");
    r.fail(c.component + " has no handler '" + c.handler + "'");
  }
  const std::string label = c.component + "." + c.handler;
  if (handler->param.kind == ArgKind::none) {
    if (j.contains("arg")) {
      PathScope at(r, "arg");
      r.fail(label + " takes no argument");
    }
    return c;
  }
  if (!j.contains("arg")) r.fail(label + " takes " + arg_kind_name(handler->param.kind) + ": give its \"arg\"");
  PathScope at(r, "arg");
  call_argument(r, j["arg"], label, handler->param, c);
  return c;
}

StepAction kill(JsonReader& r, const Json& j) {
  // Accepts an empty object only, as the step has nothing to set.
  r.object(j, {});
  return KillStep{};
}

// One form of expect: the key that names what is looked at, and the keys that may stand beside it.
struct ExpectForm {
  const char* subject;
  ExpectStep::What what;
  std::initializer_list<std::string_view> with;
};

// Drives both reading and naming. A new form needs an entry here, its keys in the lists of
// expect_form, and a case in ScriptPlayer::check.
const ExpectForm kExpects[] = {
    {"active", ExpectStep::What::active, {}},
    {"inactive", ExpectStep::What::inactive, {}},
    {"text", ExpectStep::What::text, {"equals"}},
    {"log", ExpectStep::What::log, {"level"}},
    {"pref", ExpectStep::What::pref, {"int", "float", "string", "absent"}},
    {"scene", ExpectStep::What::scene, {}},
};

const ExpectForm& expect_form(JsonReader& r, const Json& j) {
  // First lets through the keys of all forms together; the loop below then refuses those of
  // another form. {"log": "ready", "equals": "x"} passes here and fails there with "'equals' does
  // not go with 'log'".
  r.object(j, {"active", "inactive", "text", "log", "pref", "scene", "equals", "level", "int", "float", "string",
               "absent"});
  const std::string subject = one_of(r, j, {"active", "inactive", "text", "log", "pref", "scene"});
  for (const auto& form : kExpects) {
    if (subject != form.subject) continue;
    for (const auto& [key, v] : j.items()) {
      bool fits = key == subject;
      for (auto k : form.with) fits = fits || key == k;
      PathScope at(r, key);
      if (!fits) r.fail("'" + key + "' does not go with '" + subject + "'");
    }
    return form;
  }
  // Reached only if the list of subjects above names one that kExpects does not have.
  r.fail("no expectation '" + subject + "'");
}

ExpectStep expect(JsonReader& r, const Json& j) {
  const ExpectForm& form = expect_form(r, j);
  ExpectStep e;
  e.what = form.what;
  {
    PathScope at(r, form.subject);
    const bool path = e.what == ExpectStep::What::active || e.what == ExpectStep::What::inactive ||
                      e.what == ExpectStep::What::text;
    // Only the forms that look at a node need a well-formed path; a log text, a preference key or
    // a scene name may hold any slashes.
    e.subject = path ? node_path(r, j[form.subject]) : read<std::string>(r, j[form.subject]);
    // Every line contains the empty text, so such an expectation would say nothing about the log.
    if (e.what == ExpectStep::What::log && e.subject.empty()) r.fail("a text to look for is not empty");
  }
  // Required, but an empty text is not refused here as it is for a log line: a script may expect a
  // field to be empty.
  if (e.what == ExpectStep::What::text) r.required(j, "equals", e.equals);
  // No test of the form is needed: expect_form has refused "level" beside anything but "log".
  if (j.contains("level")) {
    PathScope at(r, "level");
    e.level = level(r, j["level"]);
  }
  if (e.what == ExpectStep::What::pref) e.value = pref_value(r, j);
  return e;
}

// The way back from the kind to its key, used to name the step in messages.
const char* expect_name(ExpectStep::What what) {
  for (const auto& form : kExpects)
    if (form.what == what) return form.subject;
  return "?";
}

using ActionReader = StepAction (*)(JsonReader&, const Json&);

struct Action {
  const char* name;
  ActionReader read;
};

const Action kActions[] = {
    {"wait", wait},
    {"touch_down", [](JsonReader& r, const Json& j) { return touch(r, j, TouchStep::Phase::down); }},
    {"touch_move", [](JsonReader& r, const Json& j) { return touch(r, j, TouchStep::Phase::move); }},
    {"touch_up", [](JsonReader& r, const Json& j) { return touch(r, j, TouchStep::Phase::up); }},
    {"tap", tap},
    {"type", type},
    {"backspace", backspace},
    {"key", key},
    {"set_pose", set_pose},
    {"walk", walk},
    {"turn", turn},
    {"set_orientation", set_orientation},
    {"turn_phone", turn_phone},
    {"set_safe_area", set_safe_area},
    {"screenshot", screenshot},
    {"dump", dump},
    {"expect", [](JsonReader& r, const Json& j) -> StepAction { return expect(r, j); }},
    {"set_pref", set_pref},
    {"delete_pref", delete_pref},
    {"time_scale", time_scale},
    {"call", call},
    {"kill", kill},
    {"wait_for_plane", read_wait_for_plane},
    {"lose_tracking", read_lose_tracking},
    {"pinch", [](JsonReader& r, const Json& j) { return gesture(r, j, true); }},
    {"twist", [](JsonReader& r, const Json& j) { return gesture(r, j, false); }},
    {"permissions", read_permissions},
    {"pause", read_pause},
    {"send_stream_bytes", read_send_stream_bytes},
};

std::string action_names() {
  std::string out;
  for (const auto& a : kActions) out += (out.empty() ? "" : ", ") + std::string(a.name);
  return out;
}

// A step is an object whose single key is the action, as in {"tap": {"node": "Menu/Play"}}.
Step read_step(JsonReader& r, const Json& j, std::size_t index) {
  if (!j.is_object()) expected(r, "a step (an object with one action)", j);
  if (j.size() != 1) r.fail("a step has one action, not " + std::to_string(j.size()));
  const std::string name = j.begin().key();
  PathScope at(r, name);
  for (const auto& a : kActions) {
    if (name != a.name) continue;
    // The place is taken inside the scope of the action's name, so it ends in that name, and the
    // player can append parts such as "/node" to it.
    Step step{index, name, r.place(), a.read(r, j.begin().value())};
    // Makes the action read "expect text" or "expect log", so that a failure message says which
    // kind it was.
    if (const auto* e = std::get_if<ExpectStep>(&step.what)) step.action += std::string(" ") + expect_name(e->what);
    return step;
  }
  r.fail("unknown action '" + name + "' (the actions: " + action_names() + ")");
}

// A script that lifts a finger it never put down, or puts one down twice, would play on
// regardless (the input queue drops such events); refusing it names the step at fault.
class Fingers {
 public:
  // Keeps track of the fingers across the whole script, so it must see each step once and in
  // order. A move or a lift needs its finger down; a tap or a gesture needs its fingers up and
  // leaves them up.
  void follow(JsonReader& r, const Step& step) {
    if (const auto* t = std::get_if<TouchStep>(&step.what)) {
      if (t->phase == TouchStep::Phase::down)
        put_down(r, t->finger, step);
      else
        held(r, t->finger, step);
      if (t->phase == TouchStep::Phase::up) down_.erase(t->finger);
    } else if (const auto* tap = std::get_if<TapStep>(&step.what)) {
      put_down(r, tap->finger, step);
      down_.erase(tap->finger);
    } else if (std::holds_alternative<GestureStep>(step.what)) {
      // Gestures play with fingers 0 and 1, so a pinch after a touch_down of finger 0 is refused
      // until that finger is lifted.
      for (int finger : {0, 1}) put_down(r, finger, step);
      down_.erase(0);
      down_.erase(1);
    }
  }

 private:
  void put_down(JsonReader& r, int finger, const Step& step) {
    if (auto it = down_.find(finger); it != down_.end())
      fail(r, step, "finger " + std::to_string(finger) + " is already down (since step " + std::to_string(it->second) +
                        "); lift it with touch_up first");
    // Remembers the step, so that a second touch_down can say where the first one was.
    down_[finger] = step.index;
  }
  void held(JsonReader& r, int finger, const Step& step) {
    if (!down_.count(finger))
      fail(r, step, "finger " + std::to_string(finger) + " is not down; put it down with touch_down first");
  }
  [[noreturn]] void fail(JsonReader& r, const Step& step, const std::string& message) {
    // The scope opened by read_step has closed by now, so the action's name is added to the place
    // again.
    PathScope at(r, step.action);
    r.fail(message);
  }

  // The fingers that are down, each with the index of the step that put it there.
  std::map<int, std::size_t> down_;
};

}  // namespace

// The names that set_orientation accepts and ScriptRecorder writes: both use this function, so a
// recorded turn reads back as the same orientation.
const char* orientation_name(Orientation orientation) {
  switch (orientation) {
    case Orientation::portrait: return "portrait";
    case Orientation::portrait_upside_down: return "portrait_upside_down";
    case Orientation::landscape_left: return "landscape_left";
    case Orientation::landscape_right: return "landscape_right";
  }
  return "?";
}

// Where the two fingers are after `frame` of the gesture's frames, from 0 (just put down) to
// `frames` (the end). Distance and angle change evenly. From 100 to 300 pixels in 4 frames, frame
// 1 is a quarter of the way: 150 pixels apart, so each finger is 75 from the center.
std::pair<Vec2, Vec2> GestureStep::fingers(int frame) const {
  const float done = static_cast<float>(frame) / static_cast<float>(frames);
  const float half = (from + (to - from) * done) / 2.0f;
  const float turn = glm::radians(degrees_from + (degrees_to - degrees_from) * done);
  // At angle 0 the second finger lies at +half along x; at 90 degrees it lies at +half along y.
  // The first is always opposite, which keeps the center fixed.
  const Vec2 reach = half * Vec2(std::cos(turn), std::sin(turn));
  return {center - reach, center + reach};
}

// The file's name becomes the source, which the player's failure messages begin with.
Script Script::load(const std::filesystem::path& file) { return parse(read_json_file(file), file.string()); }

// Reads the whole document or throws at the first fault; no half-read script is returned. An empty
// array of steps is accepted and gives a script that is finished at once.
Script Script::parse(const Json& document, const std::string& source) {
  JsonReader r(source);
  Script script;
  script.source_ = source;
  r.object(document, {"description", "steps"});
  // Read only so that a description of the wrong type is refused; the text itself is not kept.
  std::string description;
  r.optional(document, "description", description);
  if (!document.contains("steps")) r.fail("a script needs its \"steps\"");
  PathScope at(r, "steps");
  const Json& steps = document["steps"];
  if (!steps.is_array()) expected(r, "an array of steps", steps);
  // One for the whole script, since a finger put down in one step may be lifted many steps later.
  // A finger still down at the end is not refused.
  Fingers fingers;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    PathScope in(r, i);
    script.steps_.push_back(read_step(r, steps[i], i));
    // Follows the step only after it was read, so a fault within the step is reported before one
    // in the order of touches.
    fingers.follow(r, script.steps_.back());
  }
  return script;
}

bool Script::takes_screenshots() const {
  for (const auto& s : steps_)
    if (std::holds_alternative<ScreenshotStep>(s.what)) return true;
  return false;
}

}  // namespace platform
