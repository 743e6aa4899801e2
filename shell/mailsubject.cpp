/*
 * Overwrites the mail behaviour's own subject with the text shown at that moment, so a later
 * language change needs another call.
 */
#include "shell/mailsubject.h"

#include "platform/files/registration.h"
#include "shell/darkmode_script.h"

void mailsubject::apply() { mail->emailSubject = subject->text(); }

namespace {
const platform::Registration<mailsubject> registration("mailsubject", [](auto& t) {
  t.field("subject", &mailsubject::subject);
  t.field("mail", &mailsubject::mail);
  t.handler("apply", &mailsubject::apply);
});
}  // namespace
