/*
 * Registers Ui_controller under its own name, listing no fields or handlers.
 */
#include "shell/Ui_controller.h"

#include "platform/files/registration.h"

namespace {
const platform::Registration<Ui_controller> registration("Ui_controller");
}  // namespace
