/*
 * Constructs a Template from the node given as its source.
 */
#include "platform/template.h"

#include "platform/node.h"

namespace platform {

Template::Template(Node& source) : source_(source) {}

}  // namespace platform
