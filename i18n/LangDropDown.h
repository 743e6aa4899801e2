#pragma once
// The main language selector: one plain dropdown in each layout copy, whose index is the language
// index that the menu header and findsprite read (0 German, 1 English). A choice stores the index
// and the code of that entry and retranslates the scene's bound texts at once; a second after the
// scene opens, the stored index is shown again and the texts retranslated. Its node bears the tag
// "lngdrp".

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/ui/dropdown.h"

class TextUIController;

class LangDropDown : public platform::Behaviour {
 public:
  platform::Handle<platform::Dropdown> LandscapLanguagedrpdwn, PortraitLanguagedrpdwn;
  // Its own active flag tells which copy is shown: set, the landscape one.
  platform::Handle<platform::Node> landscape;
  // The language code of each dropdown index.
  platform::Array<std::string> myLangs;
  platform::Handle<::TextUIController> textUIController;
  // The dropdown of the copy that is shown.
  platform::Handle<platform::Dropdown> drp;
  // The last selected index.
  int index = 0;

  void SelectLang();
  void WaitForValSet();
  void ChangeLayOutForLandscap();
  void ChangeLayoutPortrait();

  void on_created() override;
  void on_first_frame() override;
  void on_update() override;

 private:
  void follow_layout();
};
