/*
 * Turns the run's flags into a list of phones, builds an App for each, then steps or describes
 * them in list order. The constructor's initializer makes the list before any App exists, and its
 * body gives each phone its log and App; the other Session methods here dereference the App
 * without a check, so they rely on that loop having finished. The side-by-side picture works apart
 * from Session, on the App pointers it is given.
 */
#include "platform/runner/session.h"

#include <algorithm>
#include <cstring>

#include "platform/ar/device.h"
#include "platform/core/scene.h"
#include "platform/files/image_file.h"
#include "platform/prefs/folder_lock.h"
#include "platform/render/render_backend.h"
#include "platform/render/texture.h"
#include "platform/runner/dump.h"

namespace platform {

namespace {

// Between the pictures of the side-by-side screenshot, as the window leaves between its phones.
constexpr int kGap = 16;

std::string scene_text(App& app) {
  const Scene& scene = app.scenes().current();
  return "scene '" + scene.name() + "'";
}

}  // namespace

std::vector<SessionPhone> session_phones(const RunFlags& flags) {
  std::vector<SessionPhone> phones;
  if (!flags.cast_demo) {
    phones.push_back({"", flags.script});
    return phones;
  }
  phones.push_back({"broadcaster", flags.broadcaster_script});
  const auto& scripts = flags.audience_scripts;
  for (int i = 0; i < flags.audiences; ++i) {
    SessionPhone& phone = phones.emplace_back();
    phone.name = flags.audiences == 1 ? "audience" : "audience-" + std::to_string(i + 1);
    if (scripts.size() == 1) phone.script = scripts.front();
    // With several scripts, audience i takes script i, and at() throws std::out_of_range when the
    // list is too short; with none, the script stays unset.
    if (scripts.size() > 1) phone.script = scripts.at(static_cast<std::size_t>(i));
    if (scripts.size() == 1 && flags.audiences > 1) phone.file_tag = "-" + phone.name;
  }
  return phones;
}

Session::Session(const RunFlags& flags, std::ostream& err, const Sinks& sinks) : phones_(session_phones(flags)) {
  for (SessionPhone& phone : phones_) {
    phone.recent = std::make_shared<RecentLog>();
    std::vector<std::shared_ptr<LogSink>> all{phone.recent};
    if (sinks) {
      // The callback sees the phone's name, script and recent log, but its app is still null.
      const auto more = sinks(phone);
      all.insert(all.end(), more.begin(), more.end());
    }
    // An exception leaving the constructor destroys phones_, and with it the Apps already made.
    // The rethrow keeps the type, so handlers for FolderInUse still match.
    try {
      phone.app = std::make_unique<App>(run_app_options(flags, err, all, phone.name));
    } catch (const FolderInUse& e) {
      throw FolderInUse(std::string(e.what()) + "; give this one another with --data-dir DIR");
    }
    set_screen_size(*phone.app, flags);
    phone.app->device().room();
  }
}

void Session::open_start_scenes(const RunFlags& flags) {
  for (SessionPhone& phone : phones_) open_start_scene(*phone.app, flags);
}

void Session::run_frame() {
  for (SessionPhone& phone : phones_) phone.app->run_frame();
}

std::string Session::scenes_text() const {
  if (!cast_demo()) return scene_text(*phones_.front().app);
  std::string text;
  for (const SessionPhone& phone : phones_)
    text += (text.empty() ? "" : ", ") + phone.name + ": " + scene_text(*phone.app);
  return text;
}

void write_side_by_side(const std::vector<App*>& apps, const std::filesystem::path& file) {
  std::vector<Texture> pictures(apps.size());
  int width = 0, height = 0;
  for (std::size_t i = 0; i < apps.size(); ++i) {
    apps[i]->renderer().read_screen(*apps[i], pictures[i]);
    // The gap precedes each picture but the first: widths 100 and 120 give 100 + 16 + 120 = 236.
    width += pictures[i].width + (i ? kGap : 0);
    height = std::max(height, pictures[i].height);
  }
  Texture out;
  out.resize(width, height);
  std::fill(out.bgra.begin(), out.bgra.end(), std::uint8_t{0});
  // Alpha is the last of a pixel's four bytes; without this the background would be transparent.
  for (std::size_t p = 3; p < out.bgra.size(); p += 4) out.bgra[p] = 255;
  int left = 0;
  for (const Texture& picture : pictures) {
    // Bottoms in line, as the phones stand side by side on a table.
    const int top = height - picture.height;
    // Copied row by row because the output's rows can be wider. With heights 800 and 600, the
    // shorter picture's row 0 lands on row 200.
    for (int row = 0; row < picture.height; ++row)
      std::memcpy(&out.bgra[(static_cast<std::size_t>(top + row) * width + left) * 4],
                  &picture.bgra[static_cast<std::size_t>(row) * picture.width * 4],
                  static_cast<std::size_t>(picture.width) * 4);
    left += picture.width + kGap;
  }
  write_png(file, out);
}

}  // namespace platform
