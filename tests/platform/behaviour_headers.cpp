// What a behaviour includes stays light: its App, its notifications and its registration see only
// the declarations of the JSON library, not the library itself. This file fails to compile when
// they pull it in.

#include "platform/ar/anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/camera_manager.h"
#include "platform/ar/plane_manager.h"
#include "platform/ar/raycast_manager.h"
#include "platform/core/app.h"
#include "platform/core/notification.h"
#include "platform/files/registration.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "app.h, notification.h, registration.h or an AR service's header includes the whole JSON library"
#endif
