#pragma once
// A language selector on a text-mesh dropdown: a choice stores the index and the code of that
// entry and restarts the app from its start scene, so that every text is translated anew as its
// scene opens.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/dropdown.h"

class MeshTextLangDropDown : public platform::Behaviour {
 public:
  // The language code of each dropdown index.
  platform::Array<std::string> myLangs;
  // The text-mesh dropdown on its own node, taken when created.
  platform::Handle<platform::TextMeshDropdown> drp;
  // The last selected index.
  int index = 0;

  // Loads the scene at build index 0.
  void ApplyLanguageChanges();

  void on_created() override;

 private:
  void changed();
};
