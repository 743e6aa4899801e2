#pragma once
// The design mode (stored under "DarkMood": 0 dark, images black and texts white; 1 light,
// images white and texts black), restored on the scene's first frame and switched by the pair of
// design switches of the two layout copies; and the feedback form, which opens the system's mail
// program with a prepared mail.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

class darkmode_script : public platform::Behaviour {
 public:
  platform::Array<platform::Handle<platform::Image>> sprites;
  platform::Array<platform::Handle<platform::Text>> texts;
  platform::Handle<platform::Toggle> landscape, potrait;
  // The address the feedback goes to, and its subject: settings of the scene.
  std::string fromEmail = "feedback@example.org";
  std::string emailSubject = "Rescue AR feedback";
  platform::Handle<platform::TextMeshInputField> emailBody;

  // Dark: the portrait switch on, images black, texts white.
  void OnSwitch(bool);
  // Light: the landscape switch off, images white, texts black.
  void OnSwitch2(bool);
  // The landscape copy's switch.
  void darkmode();
  // The portrait copy's switch.
  void darkmode1();
  void email();
  // Opens "mailto:<address>?subject=<subject>&body=<body>". Subject and body are escaped as URI
  // components: what the user typed ("&", "#", "=", spaces, umlauts) stays text of its field and
  // can neither cut the body short nor add fields of its own ("&cc=..."). The address is the
  // scene's, used as it stands.
  void SendEmail(const std::string& fromEmail, const std::string& emailSubject, const std::string& emailBody);

  void on_first_frame() override;

 private:
  void paint(platform::Color images, platform::Color words);
};
