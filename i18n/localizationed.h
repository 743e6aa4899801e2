#pragma once
// A label in the localization table's languages: the text widget on its own node shows the
// table's text of `key` in the column the CSV selector (languagedropdown) chose, following each
// choice while it is enabled. It opens in the first column.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/notification.h"

class localizationed : public platform::Behaviour {
 public:
  // A text id of the table.
  std::string key;

  // A lookup that fails leaves the text as it was.
  void ChangeLanguage(int index);

  void on_enable() override;
  void on_disable() override;
  void on_first_frame() override;

 private:
  platform::Notification<int>::Id subscription_ = 0;
};
