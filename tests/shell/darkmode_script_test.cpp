// The design mode restored on the first frame and switched by the two copies' switches, and the
// feedback mail: its parts in order, the user's text escaped as URI components so that what is
// typed stays text of its field, the address as the scene sets it; the link buttons.

#include "shell/darkmode_script.h"

#include <optional>

#include "platform/services/url_opener.h"
#include "platform/ui/input_field.h"
#include "shell/openurl.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// Grey is the authored colour and belongs to neither mode, so a colour that was not touched can be
// told from one that was set.
const Color kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// The address is a piece of JSON inserted behind the last field, so it has to begin with a comma.
// Without it the component keeps its own address and subject. The landscape switch is bound to
// darkmode and the portrait switch to darkmode1.
std::string design_scene(bool portrait_on, const std::string& address = "") {
  return std::string(R"(
    {"name": "Images", "children": [
      {"name": "A", "components": [{"type": "Image", "fields": {"color": [0.5, 0.5, 0.5]}}]},
      {"name": "B", "components": [{"type": "Image", "fields": {"color": [0.5, 0.5, 0.5]}}]}]},
    {"name": "Words", "components": [{"type": "Text", "fields": {"color": [0.5, 0.5, 0.5]}}]},
    {"name": "LandscapeSwitch", "components": [{"type": "Toggle", "fields": {"isOn": false}, "events": {"onValueChanged": [
      {"node": "Design", "component": "darkmode_script", "handler": "darkmode"}]}}]},
    {"name": "PortraitSwitch", "components": [{"type": "Toggle", "fields": {"isOn": )") +
         (portrait_on ? "true" : "false") + R"(}, "events": {"onValueChanged": [
      {"node": "Design", "component": "darkmode_script", "handler": "darkmode1"}]}}]},
    {"name": "Body", "components": [{"type": "TextMeshInputField"}]},
    {"name": "Design", "components": [{"type": "darkmode_script", "fields": {
      "sprites": ["Images/A", "Images/B"], "texts": ["Words"],
      "landscape": "LandscapeSwitch", "potrait": "PortraitSwitch", "emailBody": "Body")" +
         address + "}}]}";
}

struct Look {
  Color images, words;
  bool landscape_switch, portrait_switch;
};

// An unset stored value means that the key is absent, which is a different case from a stored 0,
// the dark mode.
struct RestoreCase {
  const char* label;
  std::optional<int> stored;
  bool portrait_authored;
  Look look;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.label; }

}  // namespace

struct Design : ShellTest {
  darkmode_script& design() { return get<darkmode_script>("Design"); }
  Look look() {
    const Color a = get<Image>("Images/A").color();
    // This must stay an EXPECT: GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(get<Image>("Images/B").color(), a) << "every image alike";
    return {a, get<Text>("Words").color(), on("LandscapeSwitch"), on("PortraitSwitch")};
  }
  void expect_look(const Look& want) {
    const Look got = look();
    EXPECT_EQ(got.images, want.images);
    EXPECT_EQ(got.words, want.words);
    EXPECT_EQ(got.landscape_switch, want.landscape_switch);
    EXPECT_EQ(got.portrait_switch, want.portrait_switch);
  }
  // The empty string stands for "nothing opened", so a test then fails on a comparison instead of
  // calling back() on an empty list.
  std::string last_opened() {
    const auto& opened = UrlOpener::of(phone.app()).opened();
    return opened.empty() ? std::string() : opened.back();
  }
};

struct Restore : Design, ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Restore, TheFirstFrameAppliesTheStoredMode) {
  const RestoreCase& c = GetParam();
  // The key must be there before the scene opens, since the mode is read during start-up.
  if (c.stored) phone.prefs().set_int("DarkMood", *c.stored);
  open(design_scene(c.portrait_authored));
  expect_look(c.look);
  // Starting without a stored mode must not create the key, so a first start stays recognisable as
  // one.
  EXPECT_EQ(phone.prefs().has_key("DarkMood"), c.stored.has_value());
  if (c.stored) {
    EXPECT_EQ(phone.prefs().get_int("DarkMood", -1), *c.stored) << "stored again, the same";
  }
  EXPECT_EQ(failures(), 0);
}

// In the dark case both switches are authored off and end on, so the restored mode has to set them
// as well as the colours. The 4 matches neither mode: the colours stay grey and the number stays
// stored as it was.
INSTANTIATE_TEST_SUITE_P(Modes, Restore,
                         ::testing::Values(RestoreCase{"no_key", std::nullopt, false, {kGrey, kGrey, false, false}},
                                           RestoreCase{"dark", 0, false, {kBlack, kWhite, true, true}},
                                           RestoreCase{"light", 1, true, {kWhite, kBlack, false, true}},
                                           RestoreCase{"other_number", 4, false, {kGrey, kGrey, false, false}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Design, TheSwitchHandlersStoreTheMode) {
  open(design_scene(true));
  // The landscape switch is off and the portrait switch on, and the result is light with 1 stored,
  // so darkmode follows the landscape switch.
  design().darkmode();
  expect_look({kWhite, kBlack, false, true});
  EXPECT_EQ(phone.prefs().get_int("DarkMood", -1), 1);
  // Portrait is switched off first, so that finding it on after the next press shows that the dark
  // mode switched it on.
  get<Toggle>("PortraitSwitch").set_is_on(false);
  get<Toggle>("LandscapeSwitch").set_is_on(true);  // bound to darkmode: dark
  expect_look({kBlack, kWhite, true, true});
  EXPECT_EQ(phone.prefs().get_int("DarkMood", -1), 0);
  EXPECT_TRUE(phone.logged("Val - 0"));
}

namespace {

// The url is the complete expected address, so the order of the fields is checked along with the
// escaping.
struct MailCase {
  const char* label;
  const char* subject;
  const char* body;
  const char* url;
};

void PrintTo(const MailCase& c, std::ostream* out) { *out << c.label; }

}  // namespace

struct Mail : Design, ::testing::WithParamInterface<MailCase> {};

TEST_P(Mail, SubjectAndBodyStayTheirOwnFields) {
  const MailCase& c = GetParam();
  open(design_scene(false));
  // The opener keeps a list of what it was given, which lets the test read the address without a
  // mail program.
  design().SendEmail("feedback@example.org", c.subject, c.body);
  EXPECT_EQ(last_opened(), c.url);
}

// A space becomes %20 and not a plus sign, which mail programs may show literally. An unescaped &
// would start a new field, as in the added_field case, where the typed cc has to remain part of
// the body. An unescaped # would begin a fragment and cut off the rest. Umlauts are escaped byte
// by byte in UTF-8, so ü gives %C3%BC. Empty texts still leave both fields in place.
INSTANTIATE_TEST_SUITE_P(
    Texts, Mail,
    ::testing::Values(
        MailCase{"space", "Two words", "Hello", "mailto:feedback@example.org?subject=Two%20words&body=Hello"},
        MailCase{"ampersand_in_body", "Hi", "oil & door",
                 "mailto:feedback@example.org?subject=Hi&body=oil%20%26%20door"},
        MailCase{"added_field", "Hi", "x&cc=boss@example.org",
                 "mailto:feedback@example.org?subject=Hi&body=x%26cc%3Dboss%40example.org"},
        MailCase{"number_sign", "Step #3", "see #3",
                 "mailto:feedback@example.org?subject=Step%20%233&body=see%20%233"},
        MailCase{"equals_in_subject", "a=b", "c", "mailto:feedback@example.org?subject=a%3Db&body=c"},
        MailCase{"lines_and_umlauts", "Grüße", "eins\nzwei?",
                 "mailto:feedback@example.org?subject=Gr%C3%BC%C3%9Fe&body=eins%0Azwei%3F"},
        MailCase{"empty", "", "", "mailto:feedback@example.org?subject=&body="}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Design, TheFormSendsTheScenesAddressAndSubjectWithTheTypedBody) {
  // The plus and the @ stay as they are in the configured address, while the colon in the subject
  // and the apostrophe in the body are escaped. Only the texts go through the escaping.
  open(design_scene(false, R"(, "fromEmail": "team+ar@example.org", "emailSubject": "Rescue AR: feedback")"));
  get<TextMeshInputField>("Body").set_text("It works & it's fine");
  design().email();
  EXPECT_EQ(last_opened(),
            "mailto:team+ar@example.org?subject=Rescue%20AR%3A%20feedback&body=It%20works%20%26%20it%27s%20fine")
      << "the address as configured";
  EXPECT_TRUE(phone.logged("is recorded, not opened"));
}

TEST_F(Design, TheDefaultAddressIsAPlaceholder) {
  open(design_scene(false));
  // Nothing was typed, so the body field is present but empty.
  design().email();
  EXPECT_EQ(last_opened(), "mailto:feedback@example.org?subject=Rescue%20AR%20feedback&body=");
}

TEST_F(Design, TheLinksOpenTheirAddressesAndNothingButWebLinks) {
  // The raw string needs the json delimiter because the second URL ends in a parenthesis followed
  // by a quote, which would close a plain raw string in the middle of the scene.
  open(R"json({"name": "Links", "components": [{"type": "openurl", "fields": {
    "url": "https://example.org/help", "url2": "javascript:alert(1)"}}]})json");
  get<openurl>("Links").open();
  get<openurl>("Links").open2();
  // Both calls were made but one entry is listed: the second URL was turned down before it reached
  // the list, and the warning below is its only trace.
  EXPECT_EQ(UrlOpener::of(phone.app()).opened(), std::vector<std::string>{"https://example.org/help"});
  EXPECT_TRUE(phone.logged(LogLevel::warning, "The URL 'javascript:alert(1)' is not opened: only mailto:, https: and http: URLs are"));
}
