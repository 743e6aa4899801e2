#pragma once
// Touch and pointer input. A backend (the window, a script, a test) reports raw finger events
// whenever they happen; at the start of each frame they become that frame's touches, with a
// phase each. Finger 0 is the primary pointer. Positions are logical screen pixels, origin at the
// bottom-left corner, y up.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class TouchPhase { began, moved, stationary, ended, cancelled };
const char* phase_name(TouchPhase phase);

// The keys of a phone's keyboard besides its characters. Return and Escape end the edit of the
// focused input field.
enum class EditKey { backspace, enter, escape };
// The key's name in scripts: "backspace", "return", "escape".
const char* key_name(EditKey key);

// One piece of typing: text, or one press of a key.
struct TextEdit {
  std::string text;
  std::optional<EditKey> key;
  bool ends_edit() const { return key == EditKey::enter || key == EditKey::escape; }
};

struct Touch {
  int finger = 0;
  Vec2 position{0.0f};
  // Movement since the last frame (zero when the touch began).
  Vec2 delta{0.0f};
  TouchPhase phase = TouchPhase::began;
};

class Input {
 public:
  // Backend side: raw events, any time between frames.
  void finger_down(int finger, Vec2 position);
  void finger_move(int finger, Vec2 position);
  void finger_up(int finger, Vec2 position);
  void finger_cancel(int finger);
  void type_text(const std::string& utf8);
  void press_key(EditKey key);
  void press_backspace() { press_key(EditKey::backspace); }

  // Step 2 of the frame: this frame's touches from the events reported since the last one. A
  // finger that goes down and up between two frames still shows as began, then ended.
  void begin_frame();

  // App side.
  int touch_count() const { return static_cast<int>(touches_.size()); }
  // The touch at `index` (fingers in ascending order); IndexOutOfRange when there is none.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // The primary pointer: went down this frame, is held (down and not yet lifted), moved while
  // held (its touch is in the moved phase: not on the frame it went down or up), went up this
  // frame; its position (where it last was, once lifted).
  bool pointer_down() const { return pointer_down_; }
  bool pointer_held() const { return pointer_held_; }
  bool pointer_moved() const { return pointer_moved_; }
  bool pointer_up() const { return pointer_up_; }
  Vec2 pointer_position() const { return pointer_position_; }

  // What was typed and pressed since the last frame, in order (for the focused input field).
  const std::vector<TextEdit>& text_edits() const { return edits_; }
  // How many of this frame's text edits came before the primary pointer went down or up in this
  // frame (all of them when it did neither), so that typing and the pointer's press or release
  // reach the UI in the order they happened.
  std::size_t edits_before_pointer() const { return edits_before_pointer_; }

 private:
  enum class Kind { down, move, up, cancel };
  struct Event {
    Kind kind;
    Vec2 position;
    // The number of text edits queued before it, since the Input was made.
    std::uint64_t edits_before = 0;
  };
  void queue(int finger, Kind kind, Vec2 position);

  struct Finger {
    bool present = false;
    Vec2 position{0.0f};
    std::deque<Event> queued;
  };

  std::map<int, Finger> fingers_;
  std::vector<Touch> touches_;
  bool pointer_down_ = false, pointer_held_ = false, pointer_moved_ = false, pointer_up_ = false;
  Vec2 pointer_position_{0.0f};
  std::vector<TextEdit> edits_queued_, edits_;
  // Text edits queued since the Input was made, and those of them handed out in earlier frames.
  std::uint64_t edits_made_ = 0, edits_handed_out_ = 0;
  // Whether a finger went down or up after the last queued edit: text typed next is an edit of
  // its own.
  bool finger_since_edit_ = false;
  std::size_t edits_before_pointer_ = 0;
};

}  // namespace platform
