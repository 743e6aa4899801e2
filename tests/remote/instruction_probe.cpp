/*
 * Registers the probe and its replay handler by name at static initialisation.
 */
#include "instruction_probe.h"

#include "platform/files/registration.h"

namespace {
const platform::Registration<InstructionProbe> registration("InstructionProbe", [](auto& t) {
  t.handler("againanim", &InstructionProbe::againanim);
});
}  // namespace
