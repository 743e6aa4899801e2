/*
 * Looks up `key` in the class-wide GameMultiLang table on the first frame and writes the result to
 * the text-mesh widget beside it.
 */
#include "i18n/MeshTextTranslator.h"

#include "i18n/GameMultiLang.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/graphic.h"

void MeshTextTranslator::on_first_frame() {
  platform::TextMeshText* text = node().get_component<platform::TextMeshText>();
  if (!text) throw platform::EmptyReference("MeshTextTranslator needs a TextMeshText on '" + node().path() + "'");
  // A key without a translation blanks the text; what the scene was written with does not stay.
  text->set_text(GameMultiLang::GetTraduction(app(), key).value_or(std::string()));
}

namespace {
const platform::Registration<MeshTextTranslator> registration("MeshTextTranslator", [](auto& t) {
  t.field("key", &MeshTextTranslator::key);
});
}  // namespace
