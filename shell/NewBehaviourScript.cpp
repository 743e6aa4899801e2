/*
 * Registers NewBehaviourScript under its own name, listing no fields or handlers.
 */
#include "shell/NewBehaviourScript.h"

#include "platform/files/registration.h"

namespace {
const platform::Registration<NewBehaviourScript> registration("NewBehaviourScript");
}  // namespace
