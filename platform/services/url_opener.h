#pragma once
// The system's URL opener: the app hands it a mail address or a web link, the system starts the
// program registered for it (the mail program, the browser). Only "mailto:", "https:" and
// "http:" URLs are opened; any other is refused with a warning on the log, so that a link set in
// a scene cannot start whatever a "file:" or a custom scheme would. Without a launcher (tests,
// headless runs) a URL is recorded and not opened; the desktop window opens it with xdg-open.
// Either way `opened()` lists what was handed on, and the state dump shows it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

class App;

// The scheme (before the first ':') is mailto, https or http, in any case.
bool url_scheme_allowed(std::string_view url);

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual void launch(App& app, const std::string& url) = 0;
};

// Runs `xdg-open URL`, found on PATH, without a shell: the URL is the program's one argument,
// whatever it holds. It does not wait for the program; the ones that ended are collected at the
// next launch, and one that ended with a failure is logged then.
class XdgOpenLauncher final : public UrlLauncher {
 public:
  ~XdgOpenLauncher() override;
  void launch(App& app, const std::string& url) override;
  // Waits until every program started so far has ended, and logs those that failed.
  void wait(App& app);

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  void collect(App& app, bool block);
  std::vector<Child> children_;
};

class UrlOpener {
 public:
  static UrlOpener& of(App& app);

  // Hands `url` on (true), or refuses it (false) with a warning.
  bool open(const std::string& url);
  // Every URL handed on, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }

  // nullptr: URLs are recorded only.
  void set_launcher(std::unique_ptr<UrlLauncher> launcher) { launcher_ = std::move(launcher); }
  UrlLauncher* launcher() const { return launcher_.get(); }

 private:
  App* app_ = nullptr;
  std::unique_ptr<UrlLauncher> launcher_;
  std::vector<std::string> opened_;
};

}  // namespace platform
