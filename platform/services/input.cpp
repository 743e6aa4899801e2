#include "platform/services/input.h"

#include <algorithm>

#include "platform/core/failure.h"

namespace platform {

const char* phase_name(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::stationary: return "stationary";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "?";
}

void Input::queue(int finger, Kind kind, Vec2 position) {
  fingers_[finger].queued.push_back({kind, position, edits_made_});
  if (kind != Kind::move) finger_since_edit_ = true;
}

void Input::finger_down(int finger, Vec2 position) { queue(finger, Kind::down, position); }
void Input::finger_move(int finger, Vec2 position) { queue(finger, Kind::move, position); }
void Input::finger_up(int finger, Vec2 position) { queue(finger, Kind::up, position); }
void Input::finger_cancel(int finger) { queue(finger, Kind::cancel, fingers_[finger].position); }

const char* key_name(EditKey key) {
  switch (key) {
    case EditKey::backspace: return "backspace";
    case EditKey::enter: return "return";
    case EditKey::escape: return "escape";
  }
  return "?";
}

void Input::type_text(const std::string& utf8) {
  if (utf8.empty()) return;
  // Text typed in a row is one edit, unless a finger went down or up in between.
  if (!edits_queued_.empty() && !edits_queued_.back().key && !finger_since_edit_) {
    edits_queued_.back().text += utf8;
    return;
  }
  edits_queued_.push_back({utf8, std::nullopt});
  ++edits_made_;
  finger_since_edit_ = false;
}

void Input::press_key(EditKey key) {
  edits_queued_.push_back({{}, key});
  ++edits_made_;
  finger_since_edit_ = false;
}

void Input::begin_frame() {
  touches_.clear();
  // Where the pointer's down or up of this frame falls among the frame's edits, counted from the
  // first edit handed out now; an event held back from an earlier frame comes before them all.
  std::optional<std::uint64_t> pointer_event;
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    const int id = it->first;
    Finger& f = it->second;
    const Vec2 before = f.position;
    std::optional<TouchPhase> phase;
    // Moves are merged; a down or an up ends this frame's share of the queue, so that a quick
    // tap is seen down in one frame and up in the next.
    while (!f.queued.empty()) {
      const Event e = f.queued.front();
      if (e.kind == Kind::down) {
        if (f.present || phase) break;
        f.queued.pop_front();
        f.present = true;
        f.position = e.position;
        phase = TouchPhase::began;
        if (id == 0) pointer_event = e.edits_before;
        break;
      }
      if (!f.present) {  // a move or an up without a down
        f.queued.pop_front();
        continue;
      }
      if (e.kind == Kind::move) {
        f.queued.pop_front();
        f.position = e.position;
        continue;
      }
      if (phase == TouchPhase::began) break;
      f.queued.pop_front();
      f.position = e.position;
      phase = e.kind == Kind::up ? TouchPhase::ended : TouchPhase::cancelled;
      if (id == 0) pointer_event = e.edits_before;
      break;
    }
    if (f.present) {
      Touch t;
      t.finger = id;
      t.position = f.position;
      t.phase = phase.value_or(f.position != before ? TouchPhase::moved : TouchPhase::stationary);
      t.delta = t.phase == TouchPhase::began ? Vec2(0.0f) : f.position - before;
      touches_.push_back(t);
      if (t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled) f.present = false;
    }
    if (!f.present && f.queued.empty())
      it = fingers_.erase(it);
    else
      ++it;
  }

  pointer_down_ = pointer_up_ = pointer_held_ = pointer_moved_ = false;
  for (const Touch& t : touches_) {
    if (t.finger != 0) continue;
    pointer_position_ = t.position;
    pointer_down_ = t.phase == TouchPhase::began;
    pointer_up_ = t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    pointer_held_ = !pointer_up_;
    pointer_moved_ = t.phase == TouchPhase::moved;
  }
  edits_ = std::move(edits_queued_);
  edits_queued_.clear();
  edits_before_pointer_ = edits_.size();
  if (pointer_event)
    edits_before_pointer_ = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(*pointer_event, edits_handed_out_, edits_made_) - edits_handed_out_);
  edits_handed_out_ = edits_made_;
}

const Touch& Input::touch(int index) const {
  if (index < 0 || index >= touch_count()) throw IndexOutOfRange(index, touches_.size());
  return touches_[static_cast<std::size_t>(index)];
}

}  // namespace platform
