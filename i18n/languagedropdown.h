#pragma once
// The selector of the localization table's languages: its dropdown lists the table's language
// names, and a choice tells every enabled label (localizationed) the chosen column through the
// class-wide ChangeLanguage notification. It stores nothing.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/notification.h"
#include "platform/ui/dropdown.h"

class languagedropdown : public platform::Behaviour {
 public:
  // Class-wide, per App.
  struct Shared {
    platform::Notification<int> ChangeLanguage{"ChangeLanguage"};
  };
  // Its subscribers are called with the selected language's column.
  static platform::Notification<int>& ChangeLanguage(platform::App& app);

  platform::Handle<platform::Dropdown> dropdown;

  void populatedropdown();
  void languageChanged();

  void on_first_frame() override;
};
