#pragma once
// The feedback mail goes with the subject the form shows: `apply` sets the `emailSubject` of
// `mail` to the text of `subject`, which is bound to the language files, so that the mail's
// subject is in the language chosen. Bound to Send before `darkmode_script.email`.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/graphic.h"

class darkmode_script;

class mailsubject : public platform::Behaviour {
 public:
  platform::Handle<platform::Text> subject;
  platform::Handle<darkmode_script> mail;

  void apply();
};
