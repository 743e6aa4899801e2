// What a behaviour includes stays light: its App, its notifications and its registration see only
// the declarations of the JSON library, not the library itself, and the physics world and its
// colliders show nothing of Bullet. This file fails to compile when they pull either in.

#include "platform/anim/animator.h"
#include "platform/ar/anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/camera_manager.h"
#include "platform/ar/plane_manager.h"
#include "platform/ar/raycast_manager.h"
#include "platform/core/app.h"
#include "platform/core/notification.h"
#include "platform/files/record_codec.h"
#include "platform/files/registration.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/rtc/rtc_app_id.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/editor.h"
#include "platform/services/permissions.h"
#include "platform/services/uri.h"
#include "platform/services/url_opener.h"
#include "platform/tween/tweens.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "app.h, notification.h, registration.h, record_codec.h, an AR service's or the RTC engine's header includes the whole JSON library"
#endif

#ifdef BULLET_COLLISION_COMMON_H
#error "the physics world's headers (or the particle emitter's) include Bullet"
#endif
