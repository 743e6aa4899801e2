/*
 * Searches planes() in order for an id; nullptr when none matches.
 */
#include "platform/ar/ar_session.h"

namespace platform {

const ArPlane* ArSession::find_plane(TrackableId id) const {
  for (const ArPlane& p : planes())
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace platform
