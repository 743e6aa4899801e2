#include "platform/runner/recorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/failure.h"

namespace platform {

namespace {

// The closing brackets after the last step.
constexpr const char* kTail = "\n  ]\n}\n";

std::string quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string pair(Vec2 v) { return "[" + exact_number(v.x) + ", " + exact_number(v.y) + "]"; }

std::string triple(Vec3 v) {
  return "[" + exact_number(v.x) + ", " + exact_number(v.y) + ", " + exact_number(v.z) + "]";
}

const char* touch_action(TouchStep::Phase phase) {
  switch (phase) {
    case TouchStep::Phase::down: return "touch_down";
    case TouchStep::Phase::move: return "touch_move";
    case TouchStep::Phase::up: break;
  }
  return "touch_up";
}

}  // namespace

std::string exact_number(float v) {
  // A "-0" would read back as the integer 0.
  if (v == 0.0f) return std::signbit(v) ? "-0.0" : "0";
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, v);
  if (ec == std::errc()) {
    *end = '\0';
    // The shortest decimal of a float may lie next to the middle between it and its neighbour,
    // where the double it reads as rounds to the neighbour.
    if (static_cast<float>(std::strtod(text, nullptr)) == v) return text;
  }
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

ScriptRecorder::ScriptRecorder(const Clock& clock, std::filesystem::path file, const std::string& description)
    : clock_(clock), file_(std::move(file)), out_(file_, std::ios::binary | std::ios::trunc) {
  if (!out_) throw FileError(file_.string() + ": cannot be written");
  written_frame_ = clock_.frame();
  out_ << "{\n  \"description\": " << quoted(description) << ",\n  \"steps\": [";
  tail_ = out_.tellp();
  write({});
}

ScriptRecorder::~ScriptRecorder() {
  if (finished_) return;
  try {
    finish();
  } catch (const std::exception&) {
    // A destructor has no one to tell; finish() is where a failure shows.
  }
}

void ScriptRecorder::add(std::string step, int finger, bool move) {
  if (!pending_.empty() && clock_.frame() != pending_frame_) flush();
  if (pending_.empty()) pending_frame_ = clock_.frame();
  // The input merges the moves of a finger that follow each other before a frame: only the last
  // one counts, and only it is kept.
  if (move)
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
      if (it->finger != finger) continue;
      if (!it->move) break;
      it->step = std::move(step);
      return;
    }
  pending_.push_back({std::move(step), finger, move});
}

void ScriptRecorder::touch(TouchStep::Phase phase, int finger, Vec2 at) {
  add(std::string("{ \"") + touch_action(phase) + "\": { \"finger\": " + std::to_string(finger) +
          ", \"pixels\": " + pair(at) + " } }",
      finger, phase == TouchStep::Phase::move);
}

void ScriptRecorder::type(const std::string& utf8) {
  if (!utf8.empty()) add("{ \"type\": " + quoted(utf8) + " }");
}

void ScriptRecorder::key(EditKey key) { add(std::string("{ \"key\": \"") + key_name(key) + "\" }"); }

void ScriptRecorder::pose(const DevicePose& pose) {
  add("{ \"set_pose\": { \"position\": " + triple(pose.position) + ", \"yaw\": " + exact_number(pose.yaw) +
      ", \"pitch\": " + exact_number(pose.pitch) + " } }");
}

void ScriptRecorder::turn_phone(Orientation held) {
  add(std::string("{ \"turn_phone\": \"") + orientation_name(held) + "\" }");
}

void ScriptRecorder::safe_area(const Insets& insets) {
  add("{ \"set_safe_area\": { \"insets\": { \"top\": " + exact_number(insets.top) +
      ", \"bottom\": " + exact_number(insets.bottom) + ", \"left\": " + exact_number(insets.left) +
      ", \"right\": " + exact_number(insets.right) + " } } }");
}

void ScriptRecorder::pause(bool paused) { add(std::string("{ \"pause\": ") + (paused ? "true" : "false") + " }"); }

std::string ScriptRecorder::wait_until(std::uint64_t frame) const {
  if (frame <= written_frame_) return {};
  return "{ \"wait\": { \"frames\": " + std::to_string(frame - written_frame_) + " } }";
}

void ScriptRecorder::flush() {
  std::vector<std::string> steps;
  if (!pending_.empty()) {
    if (auto wait = wait_until(pending_frame_); !wait.empty()) steps.push_back(std::move(wait));
    for (auto& p : pending_) steps.push_back(std::move(p.step));
    pending_.clear();
    written_frame_ = pending_frame_;
  }
  write(steps);
}

void ScriptRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  flush();
  out_.close();
  if (!out_) throw FileError(file_.string() + ": cannot be written");
}

// The steps go over the old tail. The new tail ends the script with a wait for the frames run
// since the last step, so that a session that ends here, killed or not, plays to its last frame.
// What is written is never shorter than the tail it replaces (that wait only grows until the next
// step takes it over), so nothing of an old tail is left behind.
void ScriptRecorder::write(const std::vector<std::string>& steps) {
  out_.seekp(tail_);
  for (const auto& step : steps) {
    out_ << (first_step_ ? "\n    " : ",\n    ") << step;
    first_step_ = false;
  }
  tail_ = out_.tellp();
  if (auto wait = wait_until(clock_.frame()); !wait.empty()) out_ << (first_step_ ? "\n    " : ",\n    ") << wait;
  out_ << kTail << std::flush;
  if (!out_) throw FileError(file_.string() + ": cannot be written");
}

}  // namespace platform
