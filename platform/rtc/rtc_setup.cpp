// Where an App's engine finds its App ID and its backend: the install's settings, or a backend
// given by a test or a tool.

#include "platform/core/app_internals.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_app_id.h"
#include "platform/rtc/rtc_service.h"

namespace platform {

namespace {
struct GivenService {
  std::shared_ptr<RtcService> service;
};
}  // namespace

const std::string& configured_rtc_app_id(const App& app) { return AppInternals::settings(app).get("rtc_app_id"); }

void use_rtc_service(App& app, std::shared_ptr<RtcService> service) { app.state<GivenService>().service = std::move(service); }

std::shared_ptr<RtcService> rtc_service(App& app, std::string& why) {
  if (auto& given = app.state<GivenService>().service) return given;
  const std::string& name = AppInternals::settings(app).get("rtc_service");
  if (name == "in_process") return InProcessService::process_wide();
  why = "the RTC service '" + name + "' (setting rtc_service) does not exist; the services: in_process";
  return nullptr;
}

}  // namespace platform
