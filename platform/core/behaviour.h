#pragma once
// Behaviour: a class of the app attached to a node. The frame loop calls its hooks (see
// frame_loop.cpp for their order); every hook runs inside a guard that logs a failure with the
// behaviour, the hook and the node's path, and lets the frame go on.

#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace platform {

class Node;

class Behaviour : public Component {
 public:
  // Creation hook: when the node is first active in the hierarchy.
  virtual void on_created() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  // Before the behaviour's first per-frame hook; all creation hooks of a scene run before any
  // first-frame hook of that scene.
  virtual void on_first_frame() {}
  virtual void on_update() {}
  virtual void on_after_update() {}
  virtual void on_destroy() {}
  // The app went to the background (true) or came back (false).
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_app_quit() {}
  // A collision of this node with `other` began.
  virtual void on_collision_begin(Node& /*other*/) {}
  // A particle of `other` hit this node.
  virtual void on_particle_hit(Node& /*other*/) {}
  // The primary pointer went down on this node's collider (a press that no UI element took).
  virtual void on_pointer_down_on_node() {}
  // The pointer that went down on this node's collider went up, wherever it is now.
  virtual void on_pointer_up_on_node() {}

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool active_and_enabled() const;

  // Starts a sequence on this behaviour; its first step runs now. Fails when the node is
  // inactive.
  void start_sequence(std::string name, Sequence sequence);
  void stop_sequences();
  // Calls the registered no-argument handler `method` of this behaviour after `seconds` of game
  // time, as a sequence of its own.
  void call_later(const std::string& method, double seconds);

 private:
  friend class Lifecycle;
  friend class Scheduler;

  bool enabled_ = true;
  bool created_ = false;
  bool enable_hook_done_ = false;
  bool started_ = false;
  int live_index_ = -1;
  int sequences_ = 0;
  unsigned settle_mark_ = 0;
};

}  // namespace platform
