// URI escaping (a whole URI and one component), the schemes the opener hands on, what a run
// without a system opener records, the state dump's list, and the real xdg-open launcher against
// a fake xdg-open on PATH that records its arguments: one argument, the URL as it is, no shell.

#include "platform/services/url_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/runner/dump.h"
#include "platform/services/uri.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

TEST(UriEscaping, AWholeUriKeepsItsReservedCharactersAComponentDoesNot) {
  struct Case {
    const char* text;
    const char* uri;
    const char* component;
  };
  // The component form escapes all but letters, digits and -._~, so a value cannot break up the
  // query it is put into; the URI form also keeps /?:@ and the like. Both escape the percent sign.
  // Other characters go byte by byte in UTF-8: ü is C3 BC and becomes %C3%BC.
  const Case cases[] = {
      {"Two words", "Two%20words", "Two%20words"},
      {"a&b=c#d", "a&b=c#d", "a%26b%3Dc%23d"},
      {"/?:@!$'()*+,;[]", "/?:@!$'()*+,;[]", "%2F%3F%3A%40%21%24%27%28%29%2A%2B%2C%3B%5B%5D"},
      {"-._~AZaz09", "-._~AZaz09", "-._~AZaz09"},
      {"100% \"quoted\" <tag>", "100%25%20%22quoted%22%20%3Ctag%3E", "100%25%20%22quoted%22%20%3Ctag%3E"},
      {"Grüße\n", "Gr%C3%BC%C3%9Fe%0A", "Gr%C3%BC%C3%9Fe%0A"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(escape_uri(c.text), c.uri);
    EXPECT_EQ(escape_uri_component(c.text), c.component);
  }
  // A zero byte would end a C string, so it cannot be in the table; the length of 3 carries it
  // into the string.
  EXPECT_EQ(escape_uri_component(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlSchemes, OnlyMailAndWebLinks) {
  for (const char* url : {"mailto:someone@example.org", "https://example.org/", "http://example.org", "HTTPS://example.org",
                          "MailTo:x@example.org"})
    EXPECT_TRUE(url_scheme_allowed(url)) << url;
  // The scheme has to match from the first character: a space or a dash before it refuses the URL,
  // as does a missing colon.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "example.org", "", ":x",
                          "https", " https://example.org", "-https://example.org", "sms:123"})
    EXPECT_FALSE(url_scheme_allowed(url)) << url;
}

struct Opener : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  UrlOpener& opener() { return UrlOpener::of(phone.app()); }
};

TEST_F(Opener, WithoutALauncherURLsAreRecordedAndOthersRefused) {
  EXPECT_TRUE(opener().open("https://example.org/help"));
  EXPECT_FALSE(opener().open("file:///etc/passwd"));
  EXPECT_TRUE(opener().open("mailto:feedback@example.org?subject=Hi&body=x"));
  // Without a launcher open() still returns true for an allowed URL and keeps it; a refused one is
  // not in the list.
  EXPECT_EQ(opener().opened(),
            (std::vector<std::string>{"https://example.org/help", "mailto:feedback@example.org?subject=Hi&body=x"}));
  EXPECT_TRUE(phone.logged(LogLevel::warning, "The URL 'file:///etc/passwd' is not opened: only mailto:, https: and http: URLs are"));
  EXPECT_TRUE(phone.logged(LogLevel::info, "The URL 'https://example.org/help' is recorded, not opened"));
  EXPECT_EQ(state_json(phone.app(), {}).at("opened_urls"),
            Doc::array({"https://example.org/help", "mailto:feedback@example.org?subject=Hi&body=x"}));
}

namespace {

// PATH holds only the given folder while it lives.
class OnlyOnPath {
 public:
  explicit OnlyOnPath(const std::filesystem::path& folder) {
    // Copied before setenv, which may overwrite the text getenv points to. An unset PATH leaves
    // saved_ empty, so the destructor unsets it again instead of setting an empty one.
    if (const char* p = std::getenv("PATH")) saved_ = p;
    setenv("PATH", folder.c_str(), 1);
  }
  ~OnlyOnPath() {
    if (saved_)
      setenv("PATH", saved_->c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  std::optional<std::string> saved_;
};

// A fake xdg-open that writes how many arguments it got and each one on a line of its own (a
// newline in an argument shows as a line break inside its brackets), then ends with `status`.
void write_fake_xdg_open(const TempFolder& bin, int status) {
  const auto script = bin.write("xdg-open", "#!/bin/sh\n"
                                            "out=\"${0%/*}/argv\"\n"
                                            "printf '%s\\n' \"$#\" > \"$out\"\n"
                                            "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                                            "exit " + std::to_string(status) + "\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::string read(const std::filesystem::path& file) {
  // A file that is missing reads as an empty string, which fails the comparison.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(Opener, XdgOpenGetsTheURLAsItsOneArgumentWithoutAShell) {
  TempFolder bin("fake-xdg-open"), work("xdg-cwd");
  write_fake_xdg_open(bin, 0);
  const OnlyOnPath path(bin.path());
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  auto launcher = std::make_unique<XdgOpenLauncher>();
  // Taken before the move: the opener owns the launcher from then on, and the test still needs it
  // for wait().
  XdgOpenLauncher& xdg = *launcher;
  opener().set_launcher(std::move(launcher));
  const std::string url = "https://example.org/a b;touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" &x=1|cat";
  EXPECT_TRUE(opener().open(url));
  EXPECT_FALSE(opener().open("file:///tmp/x"));
  // The script runs in a process of its own, so argv can be read after this wait and not before.
  // The refused file: URL must not have started a second run, which would have overwritten argv.
  xdg.wait(phone.app());
  std::filesystem::current_path(cwd);
  EXPECT_EQ(read(bin / "argv"), "1\n[" + url + "]\n");
  EXPECT_TRUE(std::filesystem::is_empty(work.path())) << "nothing of the URL ran";
  EXPECT_TRUE(phone.logged(LogLevel::info, "Opening the URL 'https://example.org/a b;"));
  EXPECT_EQ(opener().opened(), std::vector<std::string>{url});
}

TEST_F(Opener, AFailingOrMissingXdgOpenIsLogged) {
  TempFolder bin("fake-xdg-open");
  write_fake_xdg_open(bin, 3);
  auto launcher = std::make_unique<XdgOpenLauncher>();
  XdgOpenLauncher& xdg = *launcher;
  opener().set_launcher(std::move(launcher));
  {
    // PATH is put back at the end of this block, after the wait.
    const OnlyOnPath path(bin.path());
    opener().open("https://example.org/");
    xdg.wait(phone.app());
  }
  EXPECT_TRUE(phone.logged(LogLevel::warning, "xdg-open ended with status 3 for the URL 'https://example.org/': no program took it"));
  TempFolder empty("no-xdg-open");
  const OnlyOnPath path(empty.path());
  opener().open("mailto:x@example.org");
  // No wait is needed here: the failure to start is logged within open() itself.
  EXPECT_TRUE(phone.logged(LogLevel::error, "The URL 'mailto:x@example.org' is not opened: xdg-open cannot be started (No such file or directory)"));
}
