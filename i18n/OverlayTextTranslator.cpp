/*
 * On the first frame, looks up `key` through GameMultiLang and writes the result into the
 * PlacementObject on the same node, throwing if there is none.
 */
#include "i18n/OverlayTextTranslator.h"

#include "i18n/GameMultiLang.h"
#include "placement/PlacementObject.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"

void OverlayTextTranslator::on_first_frame() {
  PlacementObject* object = node().get_component<PlacementObject>();
  if (!object) throw platform::EmptyReference("OverlayTextTranslator needs a PlacementObject on '" + node().path() + "'");
  // A lookup without a result empties the label; the string is stored even when there is no 3D
  // text to show it.
  object->OverlayDisplayText = GameMultiLang::GetTraduction(app(), key).value_or(std::string());
  if (platform::WorldText* text = object->OverlayText.try_get()) text->set_text(object->OverlayDisplayText);
}

namespace {
const platform::Registration<OverlayTextTranslator> registration("OverlayTextTranslator", [](auto& t) {
  t.field("key", &OverlayTextTranslator::key);
});
}  // namespace
