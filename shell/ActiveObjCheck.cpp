/*
 * Registers ActiveObjCheck under its own name, listing no fields or handlers.
 */
#include "shell/ActiveObjCheck.h"

#include "platform/files/registration.h"

namespace {
const platform::Registration<ActiveObjCheck> registration("ActiveObjCheck");
}  // namespace
