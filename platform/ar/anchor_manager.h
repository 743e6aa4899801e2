#pragma once
// The AR anchor service: anchors at poses in the world, each with a node of its own that the
// session keeps at the anchor's pose in every frame (step 3), so that what is put under it keeps
// its world pose. The session refuses new anchors while tracking is lost.

#include "platform/ar/trackables.h"
#include "platform/core/behaviour.h"
#include "platform/core/template.h"

namespace platform {

class ArAnchor : public Component {
 public:
  // 0 for an ArAnchor that a file put on a node: it anchors nothing.
  TrackableId id() const { return id_; }

 private:
  friend class ArAnchorManager;
  TrackableId id_ = 0;
};

class ArAnchorManager : public Behaviour {
 public:
  // Copied as each new anchor's node; an empty node when not set.
  Template anchor_prefab;

  // A new anchor at `pose`: a new root node of the current scene, named "Anchor <id>", with an
  // ArAnchor; nullptr while tracking is lost.
  ArAnchor* add_anchor(const Pose& pose);
};

}  // namespace platform
