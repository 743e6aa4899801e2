/*
 * Takes the safe area at creation as the starting value and compares it on each update. A new
 * value is stored before it is sent, so one change is sent once; the starting value itself is not
 * sent.
 */
#include "shell/SafeAreaDetection.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

platform::Notification<platform::Rect>& SafeAreaDetection::OnSafeAreaChanged(platform::App& app) {
  return app.state<Shared>().OnSafeAreaChanged;
}

void SafeAreaDetection::on_created() { _safeArea = app().screen().safe_area(); }

void SafeAreaDetection::on_update() {
  const platform::Rect now = app().screen().safe_area();
  if (now == _safeArea) return;
  _safeArea = now;
  OnSafeAreaChanged(app()).notify(now);
}

namespace {
const platform::Registration<SafeAreaDetection> registration("SafeAreaDetection");
}  // namespace
