/*
 * Checks a URL's scheme, records the URL and passes it to the launcher if one is set. The xdg-open
 * launcher starts a child process for it and keeps the pid until that child is reaped: each launch
 * first collects the children that have ended, and wait() blocks for the rest. UrlOpener::of has
 * to come before open, because it sets the app pointer that open logs through.
 */
#include "platform/services/url_opener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/app.h"

extern char** environ;

namespace platform {

bool url_scheme_allowed(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return scheme == "mailto" || scheme == "https" || scheme == "http";
}

UrlOpener& UrlOpener::of(App& app) {
  auto& opener = app.state<UrlOpener>();
  opener.app_ = &app;
  return opener;
}

bool UrlOpener::open(const std::string& url) {
  if (!url_scheme_allowed(url)) {
    app_->log().warning("The URL '" + url + "' is not opened: only mailto:, https: and http: URLs are");
    return false;
  }
  // Recorded before the launcher runs, so the URL stays in the list, and the result is true, even
  // when xdg-open cannot be started.
  opened_.push_back(url);
  if (!launcher_) {
    app_->log().info("The URL '" + url + "' is recorded, not opened: this run has no system URL opener");
    return true;
  }
  app_->log().info("Opening the URL '" + url + "'");
  launcher_->launch(*app_, url);
  return true;
}

// WNOHANG reaps the children that have ended and leaves the others running, so a browser still
// open does not hold up the shutdown.
XdgOpenLauncher::~XdgOpenLauncher() {
  for (const Child& c : children_) {
    int status = 0;
    waitpid(c.pid, &status, WNOHANG);
  }
}

void XdgOpenLauncher::launch(App& app, const std::string& url) {
  collect(app, false);
  // The program reads nothing from the app's input; what it prints goes where the app's goes.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error number is the return value here, which is why strerror is given `failed` and not
  // errno.
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    app.log().error("The URL '" + url + "' is not opened: xdg-open cannot be started (" + std::strerror(failed) + ")");
    return;
  }
  children_.push_back({pid, url});
}

void XdgOpenLauncher::wait(App& app) { collect(app, true); }

void XdgOpenLauncher::collect(App& app, bool block) {
  std::erase_if(children_, [&](const Child& c) {
    int status = 0;
    pid_t done = 0;
    // A signal can interrupt the wait, so EINTR tries again. After that, 0 means still running
    // (only with WNOHANG) and the child is kept; below 0 means there is nothing to wait for, and
    // it is dropped without a log line.
    while ((done = waitpid(c.pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0) return false;
    if (done < 0) return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      app.log().warning("xdg-open ended with status " + std::to_string(WEXITSTATUS(status)) + " for the URL '" + c.url +
                        "': no program took it");
    else if (WIFSIGNALED(status))
      app.log().warning("xdg-open was ended by signal " + std::to_string(WTERMSIG(status)) + " for the URL '" + c.url + "'");
    return true;
  });
}

}  // namespace platform
