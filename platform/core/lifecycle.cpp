/*
 * Drives behaviour hooks from queued changes instead of at the moment of the change. Changed nodes
 * collect in dirty_; settle() turns them into creation, enable and disable hooks and enters new
 * behaviours in live_, which the per-frame passes walk. Destruction is queued as well, and
 * destroy_pending() runs the last hooks and frees the objects. An ended behaviour leaves a null in
 * live_, so indices hold during a pass, until compact() closes the gaps.
 */
#include "platform/core/lifecycle.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// A node's own behaviours come before those of its children, which sets the order of their hooks.
// Handles are collected because a hook may destroy a behaviour later in the list.
void collect_behaviours(Node& node, std::vector<Handle<Behaviour>>& out) {
  for (const auto& c : node.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
  for (const auto& child : node.children()) collect_behaviours(*child, out);
}

}  // namespace

void Lifecycle::activity_changed(Node& node) { dirty_.push_back(node.handle()); }

// Visits this node's own components only, not those of its children.
void Lifecycle::deactivated(Node& node) {
  for (const auto& c : node.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->sequences_ > 0)
      app_.scheduler().cancel_owned_by(*b);
}

void Lifecycle::behaviour_enabled_changed(Behaviour& behaviour) {
  if (behaviour.attached()) dirty_.push_back(behaviour.node().handle());
}

void Lifecycle::settle() {
  // A hook that gets here again returns at once; what it changed is in dirty_, and the outer loop
  // takes it up in its next batch.
  if (settling_) return;
  settling_ = true;
  while (!dirty_.empty()) {
    auto batch = std::move(dirty_);
    dirty_.clear();
    // A fresh mark per batch removes duplicates: when a parent and its child are both dirty, the
    // child's behaviours are met twice but listed once.
    ++mark_;
    std::vector<Handle<Behaviour>> found;
    for (const auto& h : batch)
      if (Node* n = h.try_get()) {
        std::vector<Handle<Behaviour>> under;
        collect_behaviours(*n, under);
        for (auto& b : under)
          if (b->settle_mark_ != mark_) {
            b->settle_mark_ = mark_;
            found.push_back(std::move(b));
          }
      }
    // Creation hooks of the whole batch run before its first enable hook. The state is tested
    // again for each one, since an earlier hook may have destroyed or deactivated it.
    for (const auto& h : found) {
      Behaviour* b = h.try_get();
      if (!b || b->created_ || !b->node().active_in_hierarchy()) continue;
      b->created_ = true;
      b->live_index_ = static_cast<int>(live_.size());
      live_.push_back(b);
      app_.guarded(b, "created", [b] { b->on_created(); });
    }
    for (const auto& h : found) {
      Behaviour* b = h.try_get();
      // A negative index on a created behaviour means end() has run, so it must not be enabled
      // again.
      if (!b || !b->created_ || b->live_index_ < 0) continue;
      const bool want = b->enabled_ && b->node().active_in_hierarchy();
      // Compares the wanted state with the last hook run: a behaviour switched off and on again
      // between two settles gets neither hook.
      if (want && !b->enable_hook_done_) {
        b->enable_hook_done_ = true;
        app_.guarded(b, "enable", [b] { b->on_enable(); });
      } else if (!want && b->enable_hook_done_) {
        b->enable_hook_done_ = false;
        app_.guarded(b, "disable", [b] { b->on_disable(); });
      }
    }
  }
  settling_ = false;
}

void Lifecycle::run_first_frames() {
  settle();
  // The size is read anew each turn, so behaviours that settle() adds to live_ during the loop
  // still get their first frame in this pass.
  for (std::size_t i = 0; i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    if (!b || b->started_ || !b->enable_hook_done_) continue;
    b->started_ = true;
    app_.guarded(b, "first frame", [b] { b->on_first_frame(); });
    settle();
  }
}

void Lifecycle::run_updates() {
  // The count is fixed at the start, so behaviours added during the pass wait for the next. Access
  // is by index because growth may move the array.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && b->enable_hook_done_) app_.guarded(b, "update", [b] { b->on_update(); });
  }
}

void Lifecycle::run_after_updates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && b->enable_hook_done_)
      app_.guarded(b, "after update", [b] { b->on_after_update(); });
  }
}

void Lifecycle::send_pause(bool paused) {
  const std::size_t n = live_.size();
  // Unlike the per-frame passes, this does not ask for started_: a behaviour that is enabled but
  // has not had its first frame is told too.
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = live_[i]; b && b->enable_hook_done_)
      app_.guarded(b, "app pause", [b, paused] { b->on_app_pause(paused); });
}

void Lifecycle::send_quit() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = live_[i]; b && b->enable_hook_done_)
      app_.guarded(b, "app quit", [b] { b->on_app_quit(); });
}

void Lifecycle::send(Node& node, std::string_view hook, const std::function<void(Behaviour&)>& call) {
  std::vector<Handle<Behaviour>> behaviours;
  for (const auto& c : node.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  for (const auto& h : behaviours)
    if (Behaviour* b = h.try_get(); b && b->active_and_enabled()) app_.guarded(b, hook, [b, &call] { call(*b); });
}

void Lifecycle::request_destroy(Node& node) {
  if (!node.scene()) throw Failure("'" + node.path() + "' is a template's stored node and cannot be destroyed");
  if (node.destroy_pending_) return;
  node.destroy_pending_ = true;
  destroy_nodes_.push_back(node.handle());
}

void Lifecycle::request_destroy(Component& component) {
  if (!component.node().scene())
    throw Failure("the " + component.type_name() + " of a template's stored node cannot be destroyed");
  Handle<Component> h(component);
  if (std::find(destroy_components_.begin(), destroy_components_.end(), h) == destroy_components_.end())
    destroy_components_.push_back(std::move(h));
}

void Lifecycle::destroy_pending() {
  // Disable and destroy hooks may request more destruction, so this repeats until both queues are
  // empty. A node that already went with its parent reads as an empty handle.
  while (!destroy_nodes_.empty() || !destroy_components_.empty()) {
    auto components = std::move(destroy_components_);
    destroy_components_.clear();
    for (const auto& h : components)
      if (Component* c = h.try_get()) tear_down(*c);
    auto nodes = std::move(destroy_nodes_);
    destroy_nodes_.clear();
    for (const auto& h : nodes)
      if (Node* n = h.try_get()) tear_down(*n);
  }
  compact();
}

void Lifecycle::end_subtree(Node& node) {
  std::vector<Handle<Behaviour>> behaviours;
  collect_behaviours(node, behaviours);
  for (const auto& h : behaviours)
    if (Behaviour* b = h.try_get()) end(*b);
}

// Each flag is cleared before its hook, so ending a behaviour twice runs no hook twice. One that
// was never created gets no destroy hook.
void Lifecycle::end(Behaviour& b) {
  if (b.enable_hook_done_) {
    b.enable_hook_done_ = false;
    app_.guarded(&b, "disable", [&b] { b.on_disable(); });
  }
  if (b.created_ && b.live_index_ >= 0) {
    // Erasing here would shift the other behaviours' live_index_ and upset a pass that is walking
    // live_.
    live_[static_cast<std::size_t>(b.live_index_)] = nullptr;
    b.live_index_ = -1;
    holes_ = true;
    app_.guarded(&b, "destroy", [&b] { b.on_destroy(); });
  }
  if (b.sequences_ > 0) app_.scheduler().cancel_owned_by(b);
}

void Lifecycle::tear_down(Node& node) {
  end_subtree(node);
  if (node.parent() || node.scene()) node.detach().reset();
}

void Lifecycle::tear_down(Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) end(*b);
  Node& owner = component.node();
  // The index holds plain pointers, so the component must leave it before the erase below frees
  // it.
  if (Scene* scene = owner.scene()) scene->components_.remove(component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
}

void Lifecycle::compact() {
  if (!holes_) return;
  std::erase(live_, nullptr);
  // Positions shift when nulls go: A, null, C becomes A, C, and C's index drops from 2 to 1.
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->live_index_ = static_cast<int>(i);
  holes_ = false;
}

}  // namespace platform
