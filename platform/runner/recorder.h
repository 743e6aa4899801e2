#pragma once
// Records what the user does to the phone as a runner script (docs/scripts.md) that plays back to
// the same state: touches, typing and keys, the phone's pose, turns of the phone, the safe area
// and pauses. Each step is written before the frame that saw it, after a wait for the frames run
// since the step before. The file is a whole script after every flush, which plays to the frame of the
// flush: a session that is killed keeps everything until then.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ar/device.h"
#include "platform/runner/script.h"

namespace platform {

class Clock;

// A float as a decimal that a script reads back as the same float (through a double, as the
// JSON reader does): the shortest that does, else nine digits, which always do.
std::string exact_number(float v);

class ScriptRecorder {
 public:
  // Creates (or empties) the file and writes the description; FileError when it cannot. The
  // clock's frame count places the steps: it is the one of the App the steps are given to.
  ScriptRecorder(const Clock& clock, std::filesystem::path file, const std::string& description);
  // Finishes the file when finish() was not called (a failure then is lost).
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // What was given to the App's input, in pixels of the screen.
  void touch(TouchStep::Phase phase, int finger, Vec2 at);
  void type(const std::string& utf8);
  void key(EditKey key);
  // What was set on the App directly.
  void pose(const DevicePose& pose);
  // The user's turn of the phone (`turn_phone`), to be held so: whether the screen followed is
  // the app's to decide again when the recording plays.
  void turn_phone(Orientation held);
  void safe_area(const Insets& portrait_insets);
  // The app sent to the background (the window minimised) or back.
  void pause(bool paused);

  // Writes the steps given since the last flush, after a wait for the frames run before them,
  // and a wait for the frames run since: the file then plays to the frame the clock is at. Call
  // it between frames, each frame for a file that keeps up. FileError when the file cannot be
  // written. Steps given after a frame has run flush those given before it first, so that each
  // keeps its frame.
  void flush();
  // Flushes and closes the file.
  void finish();

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Pending {
    std::string step;
    // The finger of a touch (-1 for other steps), and whether the touch is a move.
    int finger = -1;
    bool move = false;
  };

  void add(std::string step, int finger = -1, bool move = false);
  void write(const std::vector<std::string>& steps);
  // A wait for the frames run until `frame` since the last step written; empty for none.
  std::string wait_until(std::uint64_t frame) const;

  const Clock& clock_;
  std::filesystem::path file_;
  std::ofstream out_;
  std::vector<Pending> pending_;
  // The frame count when the pending steps were given.
  std::uint64_t pending_frame_ = 0;
  // The frame count when the last step was written.
  std::uint64_t written_frame_ = 0;
  // Where the script's closing brackets start: the next steps are written over them.
  std::streamoff tail_ = 0;
  bool first_step_ = true;
  bool finished_ = false;
};

}  // namespace platform
