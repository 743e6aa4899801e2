#pragma once
// A picture in the selector's language, chosen when its scene opens: the first sprite of
// `english` when the main language selector (the node tagged "lngdrp") shows index 1, else the
// first of `german`, on the first image of `spriteRenderer`. It follows a language change at the
// next load of its scene.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/files/asset.h"
#include "platform/ui/graphic.h"

class LangDropDown;

class findsprite : public platform::Behaviour {
 public:
  platform::Array<platform::AssetRef> german, english;
  // The UI images that show the picture; only the first is set.
  platform::Array<platform::Handle<platform::Image>> spriteRenderer;
  // Found on the first frame.
  platform::Handle<LangDropDown> langDrop;
  platform::Handle<platform::Node> lngdrp;

  void on_first_frame() override;
};
