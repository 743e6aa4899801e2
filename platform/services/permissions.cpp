/*
 * Answers the app's permission requests from one stored answer per permission. Names are mapped to
 * the enum first; a name that maps to nothing is remembered, so its warning appears once. The
 * state lives in the App, and callers reach it through of(), which also supplies the App whose log
 * is used.
 */
#include "platform/services/permissions.h"

#include <string>

#include "platform/core/app.h"

namespace platform {

std::optional<Permission> permission_named(std::string_view name) {
  if (name == "android.permission.RECORD_AUDIO") return Permission::microphone;
  if (name == "android.permission.CAMERA") return Permission::camera;
  return std::nullopt;
}

std::string_view permission_label(Permission permission) {
  return permission == Permission::microphone ? "microphone" : "camera";
}

Permissions& Permissions::of(App& app) {
  auto& permissions = app.state<Permissions>();
  // request() logs through app_, which is null until this line has run.
  permissions.app_ = &app;
  return permissions;
}

bool Permissions::granted(Permission permission) const { return answer(permission).granted; }

bool Permissions::granted(std::string_view name) const {
  const auto p = permission_named(name);
  return p && granted(*p);
}

void Permissions::request(std::string_view name) {
  const auto p = permission_named(name);
  if (!p) {
    for (const auto& asked : unknown_asked_)
      if (asked == name) return;
    unknown_asked_.emplace_back(name);
    app_->log().warning("The app asks for the permission '" + std::string(name) + "', which this platform does not know");
    return;
  }
  Answer& a = answer(*p);
  // Counted before the early return, so requests for a granted permission count too.
  ++a.requests;
  if (a.granted || a.request_logged) return;
  a.request_logged = true;
  app_->log().info("The app asks for the " + std::string(permission_label(*p)) +
                   " permission; the user refuses it");
}

int Permissions::requests(Permission permission) const { return answer(permission).requests; }

void Permissions::set_granted(Permission permission, bool granted) {
  Answer& a = answer(permission);
  if (a.granted == granted) return;
  a.granted = granted;
  // A changed answer lets the next refused request be logged again; repeating the same answer does
  // not get this far.
  a.request_logged = false;
  if (app_)
    app_->log().info("The user " + std::string(granted ? "grants" : "refuses") + " the " +
                     std::string(permission_label(permission)) + " permission");
}

}  // namespace platform
