/*
 * Hands the question of the camera's rate to the app's AR session, keeping no copy, and registers
 * the component type.
 */
#include "platform/ar/camera_manager.h"

#include "platform/ar/ar_session.h"
#include "platform/core/component_index.h"
#include "platform/files/registration.h"

namespace platform {

double ArCameraManager::frame_rate() const { return app().ar().camera_frame_rate(); }

namespace {
const Registration<ArCameraManager> registration("ArCameraManager");
const IndexedKind<ArCameraManager> kind;
}  // namespace

}  // namespace platform
