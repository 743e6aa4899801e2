#pragma once
// The RTC service's App ID that this install configures (the "rtc_app_id" setting,
// docs/settings.md), for the app code that casts: behaviours read no settings. A secret: keep it
// out of logs and screens. app_id_configured() (rtc_types.h) tells whether it counts as
// configured.

#include <string>

namespace platform {

class App;

const std::string& configured_rtc_app_id(const App& app);

}  // namespace platform
