/*
 * Recolours a scene's images and texts for the dark or the light design, stores the choice, and
 * opens the feedback mail. Each design switch's handler reads its own switch, lets OnSwitch or
 * OnSwitch2 paint, then stores 0 or 1 through PlayerPrefsManager. The first frame paints through
 * the same two methods from the stored mode, so both ways in give the same colours.
 */
#include "shell/darkmode_script.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/services/uri.h"
#include "platform/services/url_opener.h"
#include "progress/PlayerPrefsManager.h"

namespace {
constexpr platform::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void darkmode_script::paint(platform::Color images, platform::Color words) {
  for (const auto& image : sprites) image->set_color(images);
  for (const auto& text : texts) text->set_color(words);
}

// The colours follow from which of the two methods is called; the passed value plays no part.
void darkmode_script::OnSwitch(bool) {
  potrait->set_is_on(true);
  paint(kBlack, kWhite);
}

void darkmode_script::OnSwitch2(bool) {
  landscape->set_is_on(false);
  paint(kWhite, kBlack);
}

void darkmode_script::darkmode() {
  if (landscape->is_on()) {
    OnSwitch(true);
    PlayerPrefsManager::instance(app())->SetDesignMode(0);
  } else {
    OnSwitch2(false);
    PlayerPrefsManager::instance(app())->SetDesignMode(1);
  }
}

void darkmode_script::darkmode1() {
  if (potrait->is_on()) {
    OnSwitch(true);
    PlayerPrefsManager::instance(app())->SetDesignMode(0);
  } else {
    OnSwitch2(false);
    PlayerPrefsManager::instance(app())->SetDesignMode(1);
  }
}

void darkmode_script::email() { SendEmail(fromEmail, emailSubject, emailBody->text()); }

void darkmode_script::SendEmail(const std::string& address, const std::string& subject, const std::string& body) {
  // Each part is escaped before joining, since escaping the finished link would also encode the ?
  // and & that separate its fields. A body of a&b goes in as a%26b.
  const std::string url = "mailto:" + address + "?subject=" + platform::escape_uri_component(subject) +
                          "&body=" + platform::escape_uri_component(body);
  platform::UrlOpener::of(app()).open(url);
}

// Setting the landscape switch notifies its listeners when its state changes: bound to
// darkmode, that stores the same mode once more.
void darkmode_script::on_first_frame() {
  platform::App& a = app();
  // With no stored mode the scene keeps the colours and switch states it was built with.
  if (!a.prefs().has_key("DarkMood")) return;
  PlayerPrefsManager& manager = *PlayerPrefsManager::instance(a);
  a.log().info(std::to_string(manager.GetDesignMode()));
  const int mode = manager.GetDesignMode();
  // A stored value other than 0 or 1 matches neither branch and changes nothing.
  if (mode == 0) {
    OnSwitch(true);
    // OnSwitch sets the portrait switch alone, so the landscape one is brought in line here.
    landscape->set_is_on(true);
  } else if (mode == 1) {
    OnSwitch2(false);
    landscape->set_is_on(false);
  }
}

namespace {
const platform::Registration<darkmode_script> registration("darkmode_script", [](auto& t) {
  t.field("sprites", &darkmode_script::sprites);
  t.field("texts", &darkmode_script::texts);
  t.field("landscape", &darkmode_script::landscape);
  t.field("potrait", &darkmode_script::potrait);
  t.field("fromEmail", &darkmode_script::fromEmail);
  t.field("emailSubject", &darkmode_script::emailSubject);
  t.field("emailBody", &darkmode_script::emailBody);
  t.handler("OnSwitch", &darkmode_script::OnSwitch);
  t.handler("OnSwitch2", &darkmode_script::OnSwitch2);
  t.handler("darkmode", &darkmode_script::darkmode);
  t.handler("darkmode1", &darkmode_script::darkmode1);
  t.handler("email", &darkmode_script::email);
});
}  // namespace
