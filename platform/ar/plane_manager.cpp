/*
 * Reads the planes straight from the app's AR session, so the manager holds no list of its own,
 * and registers the component with its hint field.
 */
#include "platform/ar/plane_manager.h"

#include "platform/ar/ar_session.h"
#include "platform/core/component_index.h"
#include "platform/files/registration.h"

namespace platform {

const std::vector<ArPlane>& ArPlaneManager::planes() const { return app().ar().planes(); }

namespace {
const Registration<ArPlaneManager> registration("ArPlaneManager", [](auto& t) {
  t.field("detectionHint", &ArPlaneManager::detection_hint);
});
const IndexedKind<ArPlaneManager> kind;
}  // namespace

}  // namespace platform
