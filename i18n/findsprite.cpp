/*
 * Picks one of two sprites on the first frame by reading the shown dropdown of the tagged
 * LangDropDown, which has already restored the stored index when it was created.
 */
#include "i18n/findsprite.h"

#include "i18n/LangDropDown.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"

void findsprite::on_first_frame() {
  lngdrp = app().find_with_tag("lngdrp");
  if (!lngdrp) throw platform::EmptyReference("no active node bears the tag 'lngdrp'");
  langDrop = lngdrp->get_component<LangDropDown>();
  if (!langDrop) throw platform::EmptyReference("the node '" + lngdrp->path() + "' tagged 'lngdrp' has no LangDropDown");
  // Only index 1 counts as English; 0, and also 2, take the German sprite.
  const bool in_english = langDrop->drp->value() == 1;
  spriteRenderer[0]->set_sprite(in_english ? english[0] : german[0]);
}

namespace {
const platform::Registration<findsprite> registration("findsprite", [](auto& t) {
  t.field("german", &findsprite::german);
  t.field("english", &findsprite::english);
  t.field("spriteRenderer", &findsprite::spriteRenderer);
});
}  // namespace
