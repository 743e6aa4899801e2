/*
 * Describes a world text's three stored fields by name, and creates its registration and indexed
 * kind as namespace-scope constants, built during static initialisation.
 */
#include "platform/render/world_text.h"

#include "platform/core/component_index.h"
#include "platform/files/registration.h"

namespace platform {

void WorldText::describe(TypeBuilder<WorldText>& t) {
  t.field("text", &WorldText::text_);
  t.field("fontSize", &WorldText::font_size);
  t.field("color", &WorldText::color);
}

namespace {
const Registration<WorldText> world_text("WorldText", &WorldText::describe);
const IndexedKind<WorldText> world_text_kind;
}  // namespace

}  // namespace platform
