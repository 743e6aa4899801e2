/*
 * Gives each anchor that the AR session grants a node with an ArAnchor on it. The session is asked
 * first, and the id it returns is stored on the component as the link between node and anchor.
 */
#include "platform/ar/anchor_manager.h"

#include "platform/ar/ar_session.h"
#include "platform/core/app.h"
#include "platform/core/component_index.h"
#include "platform/files/registration.h"

namespace platform {

ArAnchor* ArAnchorManager::add_anchor(const Pose& pose) {
  const auto anchor = app().ar().add_anchor(pose);
  // No node exists yet, so a refusal leaves nothing behind.
  if (!anchor) return nullptr;
  const std::string name = "Anchor " + std::to_string(anchor->id);
  Node& node = anchor_prefab.try_source() ? app().instantiate(anchor_prefab, pose.position, pose.rotation)
                                          : app().create_node(name);
  node.set_name(name);
  // Needed for the empty node, which was created without a pose.
  node.transform().set_pose(pose.position, pose.rotation);
  auto& added = node.add_component<ArAnchor>();
  added.id_ = anchor->id;
  return &added;
}

namespace {
const Registration<ArAnchor> anchor("ArAnchor");
const IndexedKind<ArAnchor> anchor_kind;
const Registration<ArAnchorManager> manager("ArAnchorManager", [](auto& t) {
  t.field("anchorPrefab", &ArAnchorManager::anchor_prefab);
});
}  // namespace

}  // namespace platform
