#include "platform/render/world_text.h"

#include "platform/files/registration.h"

namespace platform {

void WorldText::describe(TypeBuilder<WorldText>& t) {
  t.property("text", &WorldText::text, &WorldText::set_text);
  t.field("fontSize", &WorldText::font_size);
  t.field("color", &WorldText::color);
}

namespace {
const Registration<WorldText> registration("WorldText", &WorldText::describe);
}  // namespace

}  // namespace platform
