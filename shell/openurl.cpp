/*
 * Hands one of two configured addresses, as it stands, to the platform's opener.
 */
#include "shell/openurl.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/services/url_opener.h"

void openurl::open() { platform::UrlOpener::of(app()).open(url); }

// Both addresses have the same default, so the scene must set one for the buttons to differ.
void openurl::open2() { platform::UrlOpener::of(app()).open(url2); }

namespace {
const platform::Registration<openurl> registration("openurl", [](auto& t) {
  t.field("url", &openurl::url);
  t.field("url2", &openurl::url2);
  t.handler("open", &openurl::open);
  t.handler("open2", &openurl::open2);
});
}  // namespace
