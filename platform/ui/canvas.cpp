#include "platform/ui/canvas.h"

#include "platform/core/app.h"
#include "platform/core/component_index.h"
#include "platform/files/registration.h"

namespace platform {

Rect Canvas::pixel_rect() const {
  const Screen& screen = app().screen();
  return {0.0f, 0.0f, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field("sortOrder", &Canvas::sort_order); }

namespace {
const Registration<Canvas> registration("Canvas", &Canvas::describe);
const IndexedKind<Canvas> canvas_kind;
}

}  // namespace platform
