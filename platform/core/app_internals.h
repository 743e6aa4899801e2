#pragma once
// What only the platform's own code reads of an App: the options it was made with and the
// install's settings. The runner, the window and the platform's services use it; the app's
// behaviours never include it (a test checks that they do not).

#include "platform/core/app.h"
#include "platform/services/settings.h"

namespace platform {

struct AppInternals {
  static const AppOptions& options(const App& app) { return app.options_; }
  static const Settings& settings(const App& app) { return *app.options_.settings; }
};

}  // namespace platform
