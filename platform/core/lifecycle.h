#pragma once
// The hooks of behaviours: creation, enable and disable as nodes change activity, first frame,
// per frame, after update, pause, quit, and destruction at the end of the frame.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

class App;
class Behaviour;
class Component;
class Node;

class Lifecycle {
 public:
  explicit Lifecycle(App& app) : app_(app) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // A node's activity in the hierarchy changed, or it got a component: its behaviours are
  // reconciled at the next settle point.
  void activity_changed(Node& node);
  // A node left the hierarchy's active part: the sequences of its behaviours end now.
  void deactivated(Node& node);
  void behaviour_enabled_changed(Behaviour& behaviour);

  // Runs the creation, enable and disable hooks that activity changes call for. Called at the
  // step boundaries of the frame loop.
  void settle();
  void run_first_frames();
  void run_updates();
  void run_after_updates();
  void send_pause(bool paused);
  void send_quit();
  // A hook that the platform raises on one node (a press, a collision, a particle hit), sent to
  // the node's active and enabled behaviours, each in its guard. Over handles: a hook may destroy
  // the node's other behaviours or add some.
  void send(Node& node, std::string_view hook, const std::function<void(Behaviour&)>& call);

  void request_destroy(Node& node);
  void request_destroy(Component& component);
  // Removes everything destroyed during the frame.
  void destroy_pending();
  // Runs the disable and destroy hooks of every behaviour under `node` (the node stays).
  void end_subtree(Node& node);

 private:
  void end(Behaviour& behaviour);
  void tear_down(Node& node);
  void tear_down(Component& component);
  void compact();

  App& app_;
  std::vector<Handle<Node>> dirty_;
  std::vector<Behaviour*> live_;
  bool holes_ = false;
  std::vector<Handle<Node>> destroy_nodes_;
  std::vector<Handle<Component>> destroy_components_;
  bool settling_ = false;
  unsigned mark_ = 0;
};

}  // namespace platform
