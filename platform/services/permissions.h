#pragma once
// Runtime permissions the app asks the user for (the microphone and the camera), by the names a
// phone knows them by ("android.permission.RECORD_AUDIO", "android.permission.CAMERA"). The
// desktop trainer has nobody to ask: both are granted, unless a test or a script step
// ({"permissions": {"microphone": false}}) has the user refuse one. A request does not change
// the answer; it is counted, and logged once each time the permission is refused anew, so that
// an app that asks every frame does not fill the log.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class App;

enum class Permission { microphone, camera };

// The permission a phone's name stands for; nullopt for one this platform does not know.
std::optional<Permission> permission_named(std::string_view name);
// "microphone", "camera".
std::string_view permission_label(Permission permission);

class Permissions {
 public:
  static Permissions& of(App& app);

  bool granted(Permission permission) const;
  // An unknown name is not granted.
  bool granted(std::string_view name) const;
  // The app asks for the permission (known or not: an unknown one is logged as such).
  void request(std::string_view name);
  int requests(Permission permission) const;

  // What the user answers from now on.
  void set_granted(Permission permission, bool granted);

 private:
  struct Answer {
    bool granted = true;
    int requests = 0;
    bool request_logged = false;
  };
  Answer& answer(Permission p) { return answers_[static_cast<int>(p)]; }
  const Answer& answer(Permission p) const { return answers_[static_cast<int>(p)]; }

  App* app_ = nullptr;
  Answer answers_[2];
  std::vector<std::string> unknown_asked_;
};

}  // namespace platform
