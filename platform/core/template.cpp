/*
 * Points a template at its source node through a handle.
 */
#include "platform/core/template.h"

#include "platform/core/node.h"

namespace platform {

Template::Template(Node& source) : source_(source) {}

}  // namespace platform
