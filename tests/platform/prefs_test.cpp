// The preference store through its real SQLite file: keys and values of any content kept as
// given, types and fallbacks, the commit at the end of the frame, damaged files set aside,
// failing writes kept for later and said (the runner's exit status), a read-only store written
// again once it can be, a writing process killed at any moment, one App at a time on a data
// folder, and the settings file that names the folder.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/prefs/folder_lock.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_backend.h"
#include "platform/render/render_backend.h"
#include "platform/runner/headless.h"
#include "platform/services/log.h"
#include "platform/services/paths.h"
#include "platform/services/settings.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"

extern char** environ;

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A folder of the test's own, with the store's file in it.
class TempDir : public TempFolder {
 public:
  TempDir() : TempFolder("prefs") {}
  fs::path store() const { return path() / "preferences.sqlite"; }
};

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The store files that were set aside in `dir` (without their journal companions).
std::vector<fs::path> set_aside_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("preferences.sqlite.corrupt-") && !companion) out.push_back(entry.path());
  }
  return out;
}

std::unique_ptr<App> open_app(const fs::path& dir, std::shared_ptr<LogCapture> log) {
  AppOptions options;
  options.data_dir = dir;
  options.log_sinks.push_back(std::move(log));
  return std::make_unique<App>(std::move(options));
}

// What the next run would find in the store file: opened as the App opens it, beside any
// connection that is still open.
struct OnDisk {
  PrefMap values;
  std::string opened;  // the backend's own description: the file, or "memory" when it gave up
  std::vector<std::string> lines;
};

OnDisk on_disk(const fs::path& file) {
  auto capture = std::make_shared<LogCapture>();
  Log log;
  log.add_sink(capture);
  auto backend = SqliteBackend::open(file, log);
  return {backend->load(), backend->describe(), capture->texts()};
}

std::string show(const PrefValue& v) {
  std::ostringstream out;
  if (const int* i = std::get_if<int>(&v)) {
    out << "int " << *i;
  } else if (const float* f = std::get_if<float>(&v)) {
    std::uint32_t bits;
    std::memcpy(&bits, f, sizeof bits);
    out << "float " << *f << " (bits " << std::hex << bits << ")";
  } else {
    const auto& s = std::get<std::string>(v);
    out << "string of " << s.size() << " bytes:";
    for (std::size_t i = 0; i < std::min<std::size_t>(s.size(), 24); ++i)
      out << ' ' << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(s[i])));
  }
  return out.str();
}

// Same type and same value; floats bit for bit, so that -0 and 0 differ and NaN equals NaN.
bool same(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

// Root reads and writes files whatever their mode. What permissions do is then checked as the
// user nobody: `body` runs in a child process that drops to that user, and `dir` is given to it.
// Its checks report in the child's output; the child's exit status says whether they held.
constexpr uid_t kNobody = 65534;

void as_plain_user(const fs::path& dir, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir)) ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(lchown(dir.c_str(), kNobody, kNobody), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      std::perror("dropping to the user nobody");
      _exit(2);
    }
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the checks made as the user nobody failed (their messages are above)";
}

// A headless run in this process, drawing nothing.
struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

RunOutcome run_headless_here(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_headless(args, out, err, [] { return std::make_unique<NullRenderer>(); });
  return {status, out.str(), err.str()};
}

// Sets (or, with nullptr, removes) an environment variable for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (saved_)
      setenv(name_.c_str(), saved_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Runs the scope in another working directory.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedWorkingDirectory() { fs::current_path(saved_); }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  fs::path saved_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------------------------
// Keys and values of any content

struct Unusual {
  const char* what;
  std::string key;
  PrefValue value;
};

// Every byte but NUL, over and over: a value that any re-encoding or truncation would change.
std::string all_bytes(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(1 + i % 255);
  return s;
}

std::vector<Unusual> unusual_entries() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"empty key", "", std::string("under the empty key")},
      {"empty value", "empty", std::string()},
      {"NUL bytes", std::string("nul\0key", 7), std::string("a\0b\0", 4)},
      {"quotes", "it's \"quoted\" `too`", std::string("'\"`''\"\"")},
      {"statement in the key", "'); DROP TABLE preferences;--", std::string("a")},
      {"statement in the value", "statement", std::string("x'); DELETE FROM preferences; SELECT ('")},
      {"placeholders", "?1 :key @v $x", std::string("?2 ?3 %s %n")},
      {"wildcards", "%_*", 5},
      {"not UTF-8", "\xff\xfe\x80\xc0\xaf", std::string("\xed\xa0\x80\xf8\x88\x80\x80\x80\xff")},
      {"umlauts", "Größe der Übung", std::string("Ärger über Öl, süß")},
      {"control characters", "line\nbreak\ttab\r\x01", std::string("\n\r\t\x1b[0m\x7f")},
      {"a megabyte", "megabyte", all_bytes(1 << 20)},
      {"a long key", all_bytes(100000), 100000},
      {"text of digits", "digits", std::string("42")},
      {"text of a float", "decimal", std::string("1.5e3")},
      {"key in other case", "Key", 1},
      {"key", "key", 2},
      {"key with a trailing space", "key ", 3},
      {"largest int", "int max", INT_MAX},
      {"smallest int", "int min", INT_MIN},
      {"whole float", "whole float", 3.0f},
      {"negative zero", "negative zero", -0.0f},
      {"smallest float", "denormal", std::numeric_limits<float>::denorm_min()},
      {"largest float", "float max", std::numeric_limits<float>::max()},
      {"infinity", "infinity", inf},
      {"negative infinity", "negative infinity", -inf},
      {"not a number", "nan", nan},
  };
}

TEST(PreferenceContent, AnyKeyAndValueComesBackUnchangedFromTheFile) {
  TempDir dir;
  const auto entries = unusual_entries();
  {
    auto app = open_app(dir.path(), std::make_shared<LogCapture>());
    for (const auto& e : entries) {
      if (const int* i = std::get_if<int>(&e.value))
        app->prefs().set_int(e.key, *i);
      else if (const float* f = std::get_if<float>(&e.value))
        app->prefs().set_float(e.key, *f);
      else
        app->prefs().set_string(e.key, std::get<std::string>(e.value));
    }
    app->run_frame();
  }

  auto log = std::make_shared<LogCapture>();
  auto app = open_app(dir.path(), log);
  const auto& prefs = app->prefs();
  EXPECT_TRUE(log->texts().empty()) << log->texts().front();
  // Nothing the content said was carried out: every entry is there, and nothing else.
  EXPECT_EQ(prefs.values().size(), entries.size());
  for (const auto& e : entries) {
    SCOPED_TRACE(e.what);
    auto it = prefs.values().find(e.key);
    ASSERT_NE(it, prefs.values().end()) << "missing after reopening";
    EXPECT_TRUE(same(it->second, e.value)) << "stored " << show(e.value) << ", read " << show(it->second);
    // And through the typed getters, which must not fall back for a value of the right type.
    if (const int* i = std::get_if<int>(&e.value)) {
      EXPECT_EQ(prefs.get_int(e.key, *i ^ 1), *i);
    }
    if (const auto* s = std::get_if<std::string>(&e.value)) {
      EXPECT_EQ(prefs.get_string(e.key, "fallback"), *s);
    }
    if (const float* f = std::get_if<float>(&e.value)) {
      EXPECT_TRUE(same(prefs.get_float(e.key, 0.25f), *f));
      EXPECT_EQ(prefs.get_string(e.key, "fallback"), "fallback");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Types, deletion and commits; the same on the file and on the memory backend that unit tests
// use in its place.

enum class Backing { memory, file };
void PrintTo(Backing b, std::ostream* out) { *out << (b == Backing::memory ? "memory" : "file"); }

class PreferenceStoreTest : public ::testing::TestWithParam<Backing> {
 protected:
  PreferenceStoreTest() { log_.add_sink(capture_); }

  PreferenceStore& store() {
    if (!store_) store_ = open();
    return *store_;
  }
  // The store as the next run finds it: this one is dropped without committing anything more,
  // as when the process is killed.
  PreferenceStore& reopen() {
    store_.reset();
    store_ = open();
    return *store_;
  }

  std::shared_ptr<LogCapture> capture_ = std::make_shared<LogCapture>();
  Log log_;

 private:
  std::unique_ptr<PreferenceStore> open() {
    if (GetParam() == Backing::memory) return std::make_unique<PreferenceStore>(memory_, log_);
    auto backend = SqliteBackend::open(dir_.store(), log_);
    EXPECT_EQ(backend->describe(), dir_.store().string()) << "the store fell back to memory";
    return std::make_unique<PreferenceStore>(std::move(backend), log_);
  }

  TempDir dir_;
  std::shared_ptr<MemoryBackend> memory_ = std::make_shared<MemoryBackend>();
  std::unique_ptr<PreferenceStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backings, PreferenceStoreTest, ::testing::Values(Backing::memory, Backing::file),
                         [](const auto& info) { return info.param == Backing::memory ? "Memory" : "File"; });

TEST_P(PreferenceStoreTest, GettersFallBackForAbsentKeysAndForValuesOfAnotherType) {
  auto& first = store();
  first.set_int("int", 7);
  first.set_float("float", 2.5f);
  first.set_float("whole float", 4.0f);
  first.set_string("string", "text");
  first.set_string("digits", "12");
  first.commit();
  auto& prefs = reopen();

  struct Expect {
    const char* key;
    int as_int;
    float as_float;
    std::string as_string;
  };
  constexpr int no_int = -1;
  constexpr float no_float = -1.5f;
  const std::string no_text = "fallback";
  const Expect table[] = {
      {"int", 7, no_float, no_text},
      {"float", no_int, 2.5f, no_text},
      // A float with no fraction stays a float: not read as an int.
      {"whole float", no_int, 4.0f, no_text},
      {"string", no_int, no_float, "text"},
      // Text of digits stays text.
      {"digits", no_int, no_float, "12"},
      {"absent", no_int, no_float, no_text},
  };
  for (const auto& e : table) {
    SCOPED_TRACE(e.key);
    EXPECT_EQ(prefs.has_key(e.key), std::string_view(e.key) != "absent");
    EXPECT_EQ(prefs.get_int(e.key, no_int), e.as_int);
    EXPECT_EQ(prefs.get_float(e.key, no_float), e.as_float);
    EXPECT_EQ(prefs.get_string(e.key, no_text), e.as_string);
  }
  EXPECT_EQ(prefs.get_int("absent"), 0);
  EXPECT_EQ(prefs.get_float("absent"), 0.0f);
  EXPECT_EQ(prefs.get_string("absent"), "");
}

TEST_P(PreferenceStoreTest, AKeyTakesTheTypeOfItsLastWrite) {
  store().set_int("x", 1);
  store().commit();
  store().set_string("x", "one");
  store().commit();
  EXPECT_EQ(reopen().get_string("x"), "one");
  EXPECT_EQ(store().get_int("x", -1), -1);

  store().set_string("y", "two");
  store().set_float("y", 2.0f);
  store().commit();
  EXPECT_EQ(reopen().get_float("y"), 2.0f);
  EXPECT_EQ(store().get_string("y", "none"), "none");
}

TEST_P(PreferenceStoreTest, DeleteKeyRemovesThatKeyOnly) {
  for (const char* k : {"a", "a%", "a_", "ab", "A", "set again", "set then deleted"}) store().set_int(k, 1);
  store().commit();

  // Keys that read as patterns anywhere would take their neighbours with them.
  store().delete_key("a%");
  store().delete_key("a_");
  store().delete_key("never there");
  store().delete_key("set again");
  store().set_int("set again", 2);
  store().set_int("new then deleted", 3);
  store().delete_key("new then deleted");
  store().delete_key("set then deleted");
  EXPECT_FALSE(store().has_key("a%"));
  EXPECT_FALSE(store().has_key("new then deleted"));
  store().commit();

  auto& prefs = reopen();
  EXPECT_EQ(prefs.values().size(), 4u);
  for (const char* k : {"a", "ab", "A", "set again"}) EXPECT_TRUE(prefs.has_key(k)) << k;
  for (const char* k : {"a%", "a_", "never there", "new then deleted", "set then deleted"})
    EXPECT_FALSE(prefs.has_key(k)) << k;
  EXPECT_EQ(prefs.get_int("set again"), 2);
}

TEST_P(PreferenceStoreTest, DeleteAllThenSetsInTheSameFrameKeepsOnlyTheSets) {
  for (const char* k : {"a", "b", "c"}) store().set_int(k, 1);
  store().commit();

  store().set_int("written before", 1);
  store().delete_all();
  store().set_int("b", 20);
  store().set_string("d", "new");
  store().delete_key("d");
  store().set_string("d", "newer");
  EXPECT_FALSE(store().has_key("a"));
  EXPECT_FALSE(store().has_key("written before"));
  EXPECT_EQ(store().get_int("b"), 20);
  store().commit();

  auto& prefs = reopen();
  const PrefMap expected = {{"b", 20}, {"d", std::string("newer")}};
  EXPECT_EQ(prefs.values(), expected);
}

TEST_P(PreferenceStoreTest, NothingIsStoredUntilTheCommit) {
  store().set_int("kept", 1);
  store().commit();

  store().set_int("kept", 2);
  store().set_int("new", 3);
  EXPECT_TRUE(store().has_pending_changes());
  auto& without_commit = reopen();
  EXPECT_EQ(without_commit.values(), (PrefMap{{"kept", 1}}));
  EXPECT_FALSE(without_commit.has_pending_changes());

  without_commit.delete_key("kept");
  EXPECT_TRUE(reopen().has_key("kept"));

  store().delete_all();
  EXPECT_EQ(reopen().values(), (PrefMap{{"kept", 1}}));

  store().set_int("kept", 2);
  store().set_int("new", 3);
  store().commit();
  EXPECT_FALSE(store().has_pending_changes());
  EXPECT_EQ(reopen().values(), (PrefMap{{"kept", 2}, {"new", 3}}));
  EXPECT_TRUE(capture_->texts().empty());
}

// ---------------------------------------------------------------------------------------------
// The commit at the end of the frame

// Writes the frame number in its per-frame hook.
class FrameWriter : public Behaviour {
 public:
  void on_update() override {
    const int frame = static_cast<int>(app().clock().frame());
    app().prefs().set_int("frame", frame);
    app().prefs().set_string("note", "frame " + std::to_string(frame));
  }
};

const Registration<FrameWriter> frame_writer_type("PrefsTestWriter");

// A scene file whose one node writes every frame.
fs::path write_writer_scene(const fs::path& dir) {
  const auto file = dir / "writer.json";
  write_bytes(file, R"({"nodes": [{"name": "Writer", "components": [{"type": "PrefsTestWriter"}]}]})");
  return file;
}

TEST(PreferenceFrame, AFramesWritesReachTheFileAtItsEndAndNotBefore) {
  TempDir dir;
  auto app = open_app(dir.path(), std::make_shared<LogCapture>());
  app->create_node("Writer").add_component<FrameWriter>();
  // What a process killed at that point would leave: during the render step, before the end of
  // the frame, and in the last step of the frame.
  OnDisk during, after;
  app->add_frame_step(FrameStep::render, "peek during", [&] { during = on_disk(dir.store()); });
  app->add_frame_step(FrameStep::commit, "peek after", [&] { after = on_disk(dir.store()); });

  app->run_frame();
  EXPECT_TRUE(during.values.empty());
  EXPECT_EQ(after.values, (PrefMap{{"frame", 1}, {"note", std::string("frame 1")}}));

  app->run_frame();
  EXPECT_EQ(during.values, (PrefMap{{"frame", 1}, {"note", std::string("frame 1")}}));
  EXPECT_EQ(after.values, (PrefMap{{"frame", 2}, {"note", std::string("frame 2")}}));
  EXPECT_EQ(after.opened, dir.store().string());
}

// ---------------------------------------------------------------------------------------------
// Damaged files

void make_store(const fs::path& file, int entries, std::size_t value_size) {
  Log log;
  PreferenceStore store(SqliteBackend::open(file, log), log);
  for (int i = 0; i < entries; ++i) store.set_string("entry " + std::to_string(i), std::string(value_size, 'v'));
  store.commit();
  // Closing the only connection moves everything from the write-ahead log into the file.
}

// Overwrites the page of the file that holds the index of keys: the rows still read, but
// writes through that index would damage the file further.
void damage_key_index(const fs::path& file) {
  make_store(file, 200, 1000);
  int root = 0, page_size = 0;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'preferences'", -1,
                     &s, nullptr);
  if (sqlite3_step(s) == SQLITE_ROW) root = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
  if (sqlite3_step(s) == SQLITE_ROW) page_size = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  ASSERT_GT(root, 1);
  ASSERT_GT(page_size, 0);

  std::string bytes = read_bytes(file);
  std::mt19937 garbage(11);
  const auto start = static_cast<std::size_t>((root - 1) * page_size);
  for (std::size_t i = 0; i < static_cast<std::size_t>(page_size); ++i) bytes.at(start + i) = static_cast<char>(garbage());
  write_bytes(file, bytes);
}

struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> make;
  bool needs_permissions;  // checked as a user that permissions stop (root reads past them)
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

// The app opens the damaged store in `dir` (whose bytes were `original`), sets it aside, runs
// on an empty one, and the next run finds that one as it was left.
void check_set_aside(const fs::path& dir, const std::string& original) {
  const fs::path file = dir / "preferences.sqlite";
  {
    auto log = std::make_shared<LogCapture>();
    auto app = open_app(dir, log);
    EXPECT_TRUE(log->contains(LogLevel::error, file.string())) << ::testing::PrintToString(log->texts());
    EXPECT_TRUE(app->prefs().values().empty());
    EXPECT_EQ(app->prefs().backend().describe(), file.string()) << "a new store file takes the old one's place";

    const auto aside = set_aside_files(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log->contains(LogLevel::error, aside[0].string())) << "the message says where the file went";
    fs::permissions(aside[0], fs::perms::owner_read, fs::perm_options::add);
    EXPECT_TRUE(read_bytes(aside[0]) == original) << "the file set aside is the file as it was";

    app->prefs().set_int("written after", 1);
    app->run_frame();
  }

  auto log = std::make_shared<LogCapture>();
  auto app = open_app(dir, log);
  EXPECT_TRUE(log->texts().empty()) << log->texts().front();
  EXPECT_EQ(app->prefs().values(), (PrefMap{{"written after", 1}}));
  EXPECT_EQ(set_aside_files(dir).size(), 1u);
}

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreTest, IsSetAsideAndTheAppStartsWithAWorkingEmptyStore) {
  TempDir dir;
  const fs::path file = dir.store();
  GetParam().make(file);
  const std::string original = read_bytes(file);
  if (GetParam().needs_permissions) {
    fs::permissions(file, fs::perms::none);
    as_plain_user(dir.path(), [&] { check_set_aside(dir.path(), original); });
  } else {
    check_set_aside(dir.path(), original);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreTest,
    ::testing::Values(
        Damage{"Garbage",
               [](const fs::path& file) {
                 std::mt19937 bytes(7);
                 std::string garbage(8192, '\0');
                 for (auto& c : garbage) c = static_cast<char>(bytes());
                 write_bytes(file, garbage);
               },
               false},
        // Cut in the middle of a page, as a copy that stopped half way leaves it.
        Damage{"Truncated",
               [](const fs::path& file) {
                 make_store(file, 200, 1000);
                 fs::resize_file(file, fs::file_size(file) / 2 + 1234);
               },
               false},
        Damage{"KeyIndex", damage_key_index, false},
        Damage{"Unreadable", [](const fs::path& file) { make_store(file, 3, 10); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Commits that fail

// While in scope, this process cannot write to any file, as on a full disk. It holds as well
// for root, which permission tricks do not stop. The kernel's signal for it is ignored so the
// write fails with EFBIG instead of ending the process. Keep the scope to the frames: the
// test's own output, when it goes to a file, is refused as well.
class WritesRefused {
 public:
  WritesRefused() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~WritesRefused() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  WritesRefused(const WritesRefused&) = delete;
  WritesRefused& operator=(const WritesRefused&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

struct Outage {
  const char* name;
  // The frame's changes that cannot be written at first.
  std::function<void(PreferenceStore&)> change;
  PrefMap expected;
};

void PrintTo(const Outage& o, std::ostream* out) { *out << o.name; }

class FailingCommitTest : public ::testing::TestWithParam<Outage> {};

TEST_P(FailingCommitTest, IsLoggedOnceAndTheChangesAreWrittenByALaterCommit) {
  TempDir dir;
  const PrefMap before = {{"kept", 1}, {"gone", 1}};
  auto log = std::make_shared<LogCapture>();
  auto app = open_app(dir.path(), log);
  for (const auto& [key, value] : before) app->prefs().set_int(key, std::get<int>(value));
  app->run_frame();

  GetParam().change(app->prefs());
  {
    WritesRefused refused;
    app->run_frame();
    app->prefs().set_int("later", 3);
    app->run_frame();
  }
  auto expected = GetParam().expected;
  expected.insert_or_assign("later", 3);
  const auto errors = [&] {
    return std::count_if(log->lines().begin(), log->lines().end(), [&](const LogLine& l) {
      return l.level == LogLevel::error && l.text.find(dir.store().string()) != std::string::npos;
    });
  };
  EXPECT_EQ(errors(), 1) << ::testing::PrintToString(log->texts());
  EXPECT_TRUE(app->prefs().has_pending_changes());
  EXPECT_TRUE(app->prefs().has_unsaved_values());
  EXPECT_TRUE(has(app->prefs().saving_failure(), dir.store().string())) << app->prefs().saving_failure();
  EXPECT_EQ(app->prefs().values(), expected) << "the app reads its own writes while they wait";
  EXPECT_EQ(on_disk(dir.store()).values, before) << "nothing of a failed commit is on the file";

  app->run_frame();
  EXPECT_FALSE(app->prefs().has_pending_changes());
  EXPECT_FALSE(app->prefs().saving_fails()) << app->prefs().saving_failure();
  EXPECT_FALSE(app->prefs().has_unsaved_values());
  EXPECT_TRUE(log->contains(LogLevel::info, "again"));
  EXPECT_EQ(on_disk(dir.store()).values, expected);

  // A new outage is reported again.
  app->prefs().set_int("kept", 4);
  {
    WritesRefused refused;
    app->run_frame();
  }
  EXPECT_EQ(errors(), 2);
  app.reset();  // quitting commits what is still pending
  EXPECT_EQ(on_disk(dir.store()).values.at("kept"), PrefValue(4));
}

INSTANTIATE_TEST_SUITE_P(
    Outages, FailingCommitTest,
    ::testing::Values(Outage{"SetsAndDeletes",
                             [](PreferenceStore& p) {
                               p.set_int("kept", 2);
                               p.delete_key("gone");
                               p.set_string("large", std::string(200000, 'x'));
                             },
                             {{"kept", 2}, {"large", std::string(200000, 'x')}}},
                      Outage{"DeleteAllAndSets",
                             [](PreferenceStore& p) {
                               p.delete_all();
                               p.set_int("new", 5);
                             },
                             {{"new", 5}}},
                      // More than the page cache holds: the write fails in the middle of the
                      // transaction rather than at its end.
                      Outage{"LargerThanTheCache",
                             [](PreferenceStore& p) { p.set_string("huge", std::string(6 << 20, 'h')); },
                             {{"kept", 1}, {"gone", 1}, {"huge", std::string(6 << 20, 'h')}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A process killed while it writes (tests/platform/prefs_child.cpp)

// What the child writes in frame `frame`; kept in step with prefs_child.cpp.
constexpr int kKeys = 20;
std::string child_key(int i) { return "k" + std::to_string(i); }
int child_value(int frame, int i) { return frame * 100 + i; }
std::string child_note(int frame) { return "frame " + std::to_string(frame) + " " + std::string(5000, 'n'); }

// A child process and what it prints, standard output and error together.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (rc != 0) {
      close(pipe_fds[0]);
      throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    }
    out_ = pipe_fds[0];
  }
  // prefs_child on `dir`: `stop_after` frames, then it waits to be killed; 0: it writes until
  // killed. With `load`, the last frame loads a scene.
  Child(const fs::path& dir, int stop_after, bool load = false) : Child(writer(dir, stop_after, load)) {}
  ~Child() {
    if (pid_ > 0) kill_now();
    close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The frame of the latest "committed" line read so far; 0 before any.
  int committed() const { return committed_; }
  // Everything read so far.
  const std::string& output() const { return output_; }

  // Reads until a "committed" line for `frame` or a later one; false when the child ends first.
  bool wait_for(int frame) {
    while (committed_ < frame)
      if (!read_some(20000)) return false;
    return true;
  }

  // SIGKILL now, then everything the child printed before it died. True when the kill ended it
  // (not a crash or an exit before).
  bool kill_now() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    while (read_some(20000)) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // Reads to the end of the output, then the exit status; -1 for a child that did not exit (it
  // is killed when it prints nothing for 60 s).
  int wait_exit() {
    while (read_some(60000)) {
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::vector<std::string> writer(const fs::path& dir, int stop_after, bool load) {
    std::vector<std::string> args = {RESCUE_AR_PREFS_CHILD, dir.string()};
    if (stop_after > 0) args.push_back(std::to_string(stop_after));
    if (load) args.push_back("load");
    return args;
  }

  // False at the end of the output or after `timeout_ms` without any.
  bool read_some(int timeout_ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    text_.append(buf, static_cast<std::size_t>(n));
    output_.append(buf, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = text_.find('\n')) != std::string::npos) {
      const std::string line = text_.substr(0, end);
      text_.erase(0, end + 1);
      if (line.starts_with("committed ")) committed_ = std::max(committed_, std::stoi(line.substr(10)));
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
  std::string output_;
  int committed_ = 0;
};

// The store opens as it is (nothing set aside, nothing logged) and holds every value of one
// frame from `oldest` to `newest`; sets `frame` to it.
::testing::AssertionResult holds_one_frame(const fs::path& dir, int oldest, int newest, int& frame) {
  const OnDisk disk = on_disk(dir / "preferences.sqlite");
  if (!set_aside_files(dir).empty() || disk.opened != (dir / "preferences.sqlite").string() || !disk.lines.empty())
    return ::testing::AssertionFailure() << "the store did not open as it was: "
                                         << ::testing::PrintToString(disk.lines);
  const PrefMap& v = disk.values;
  auto it = v.find("frame");
  if (it == v.end() || !std::holds_alternative<int>(it->second))
    return ::testing::AssertionFailure() << "no frame in a store of " << v.size() << " keys";
  frame = std::get<int>(it->second);
  if (frame < oldest || frame > newest)
    return ::testing::AssertionFailure() << "frame " << frame << " in the store, expected " << oldest << ".."
                                         << newest;
  for (int i = 0; i < kKeys; ++i) {
    auto k = v.find(child_key(i));
    if (k == v.end() || !same(k->second, child_value(frame, i)))
      return ::testing::AssertionFailure() << child_key(i) << " is "
                                           << (k == v.end() ? "missing" : show(k->second))
                                           << ", not of frame " << frame;
  }
  auto note = v.find("note");
  if (note == v.end() || !same(note->second, child_note(frame)))
    return ::testing::AssertionFailure() << "the note is not of frame " << frame;
  if (v.size() != kKeys + 2) return ::testing::AssertionFailure() << v.size() << " keys in the store";
  return ::testing::AssertionSuccess();
}

TEST(PreferenceDurability, AKillRightAfterAFrameKeepsEveryValueOfThatFrame) {
  TempDir dir;
  int frame = 0;
  {
    Child child(dir.path(), 5);
    ASSERT_TRUE(child.wait_for(5)) << "the child ended before frame 5";
    ASSERT_TRUE(child.kill_now());
  }
  ASSERT_TRUE(holds_one_frame(dir.path(), 5, 5, frame));

  // The next run reads what the killed one left, and goes on from there.
  {
    Child child(dir.path(), 3);
    ASSERT_TRUE(child.wait_for(8)) << "the second child ended before frame 8";
    ASSERT_TRUE(child.kill_now());
  }
  EXPECT_TRUE(holds_one_frame(dir.path(), 8, 8, frame));
}

// The old scene's disable and destroy hooks and the new scene's creation and enable hooks run in
// the frame's last step, with the load; the commit comes after them.
TEST(PreferenceDurability, AKillRightAfterAFrameThatLoadsASceneKeepsTheWritesOfTheLoadsHooks) {
  TempDir dir;
  {
    Child child(dir.path(), 3, true);
    ASSERT_TRUE(child.wait_for(3)) << "the child ended before frame 3";
    ASSERT_TRUE(child.kill_now());
  }
  const OnDisk disk = on_disk(dir.store());
  ASSERT_EQ(disk.values.count("frame"), 1u) << ::testing::PrintToString(disk.lines);
  EXPECT_TRUE(same(disk.values.at("frame"), 3));
  for (const char* key : {"writer disable", "writer destroy", "arrival created", "arrival enable"}) {
    ASSERT_EQ(disk.values.count(key), 1u) << key << " is still pending after the frame";
    EXPECT_TRUE(same(disk.values.at(key), 3)) << key << " is " << show(disk.values.at(key));
  }
  EXPECT_EQ(disk.values.count("arrival first frame"), 0u) << "the new scene's first frame is the next frame's";
}

TEST(PreferenceDurability, KillsAtRandomMomentsLeaveOneWholeFrameNoOlderThanTheLastReported) {
  unsigned seed = std::random_device{}();
  if (const char* given = std::getenv("PREFS_KILL_SEED")) seed = static_cast<unsigned>(std::stoul(given));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (PREFS_KILL_SEED=" + std::to_string(seed) + " repeats it)");
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pause_us(0, 6000);

  TempDir dir;
  int stored = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int reported = 0;
    {
      Child child(dir.path(), 0);
      // Once it writes frame after frame; a kill while it starts up proves little.
      ASSERT_TRUE(child.wait_for(stored + 1)) << "the child ended before its first frame";
      std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
      ASSERT_TRUE(child.kill_now()) << "the child ended before the kill";
      reported = child.committed();
    }
    // A reported frame is in the store; the one after it may be, if the kill came between its
    // commit and its line. Lines read after the kill count too: each was printed after its
    // commit.
    ASSERT_TRUE(holds_one_frame(dir.path(), reported, reported + 1, stored));
  }
}

// ---------------------------------------------------------------------------------------------
// Values that cannot be saved: the headless run's exit status

struct UnsavedRun {
  const char* name;
  // The script's steps; no script when empty.
  std::string steps;
  int status_saved;
  int status_unsaved;
};

void PrintTo(const UnsavedRun& r, std::ostream* out) { *out << r.name; }

class UnsavedRunTest : public ::testing::TestWithParam<UnsavedRun> {};

TEST_P(UnsavedRunTest, TheExitStatusSaysSoAndTheStoreIsLeftAsItWas) {
  TempDir dir;
  std::vector<std::string> args = {"--data-dir", dir.path().string(), "--scene-file",
                                   write_writer_scene(dir.path()).string(), "--frames", "3"};
  if (!GetParam().steps.empty()) {
    write_bytes(dir.path() / "script.json", R"({"steps": )" + GetParam().steps + "}");
    args.insert(args.end(), {"--script", (dir.path() / "script.json").string()});
  }
  const RunOutcome saved = run_headless_here(args);
  EXPECT_EQ(saved.status, GetParam().status_saved) << saved.err;
  EXPECT_FALSE(has(saved.err, "not saved")) << saved.err;
  const PrefMap before = on_disk(dir.store()).values;
  ASSERT_EQ(before.count("frame"), 1u);

  RunOutcome unsaved;
  {
    WritesRefused refused;
    unsaved = run_headless_here(args);
  }
  EXPECT_EQ(unsaved.status, GetParam().status_unsaved) << unsaved.err;
  EXPECT_TRUE(has(unsaved.err, "rescue-ar: values of this run were not saved: ")) << unsaved.err;
  EXPECT_TRUE(has(unsaved.err, dir.store().string())) << unsaved.err;
  // A disk that takes no writes says nothing of the file: it is neither changed nor set aside.
  EXPECT_EQ(on_disk(dir.store()).values, before);
  EXPECT_TRUE(set_aside_files(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnsavedRunTest,
    ::testing::Values(UnsavedRun{"WithoutAScript", "", 0, 4},
                      // Lost values outweigh a failed expect,
                      UnsavedRun{"WithAFailedExpect",
                                 R"([{"wait": {"frames": 1}}, {"expect": {"pref": "frame", "int": -1}}])", 3, 4},
                      // and a run that could not go on says that first.
                      UnsavedRun{"WithAStepThatCannotPlay",
                                 R"([{"wait": {"frames": 1}}, {"tap": {"node": "Missing"}}])", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder in the store's place, in a folder that takes no new entries: the store can neither
// be opened nor set aside and made anew.
TEST(UnsavedValues, AStoreKeptInMemoryInsteadOfItsFileSaysSoFromTheStart) {
  TempDir dir;
  fs::create_directories(dir.store() / "in the way");
  fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  as_plain_user(dir.path(), [&] {
    auto app = open_app(dir.path(), std::make_shared<LogCapture>());
    EXPECT_EQ(app->prefs().backend().describe(), "memory");
    EXPECT_TRUE(has(app->prefs().saving_failure(), dir.store().string() + " cannot be read"))
        << app->prefs().saving_failure();
    EXPECT_TRUE(has(app->prefs().saving_failure(), "memory only")) << app->prefs().saving_failure();
    EXPECT_FALSE(app->prefs().has_unsaved_values()) << "nothing is lost before anything is written";
    app->prefs().set_int("progress", 1);
    app->run_frame();
    EXPECT_EQ(app->prefs().get_int("progress"), 1);
    EXPECT_TRUE(app->prefs().has_unsaved_values());
  });
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
}

// ---------------------------------------------------------------------------------------------
// A store that was read-only

void make_read_only_store(const fs::path& dir) {
  {
    auto app = open_app(dir, std::make_shared<LogCapture>());
    app->prefs().set_int("kept", 1);
    app->run_frame();
  }
  fs::permissions(dir / "preferences.sqlite",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
}

TEST(ReadOnlyStore, IsWrittenOnceItCanBeWithoutARestart) {
  TempDir dir;
  make_read_only_store(dir.path());
  as_plain_user(dir.path(), [&] {
    auto log = std::make_shared<LogCapture>();
    auto app = open_app(dir.path(), log);
    EXPECT_EQ(app->prefs().get_int("kept"), 1);
    app->prefs().set_int("new", 2);
    app->run_frame();
    app->run_frame();
    EXPECT_TRUE(app->prefs().saving_fails());
    EXPECT_TRUE(has(app->prefs().saving_failure(), "readonly")) << app->prefs().saving_failure();
    EXPECT_EQ(log->count("could not be saved"), 1);

    fs::permissions(dir.store(), fs::perms::owner_write, fs::perm_options::add);
    app->run_frame();
    EXPECT_FALSE(app->prefs().saving_fails()) << app->prefs().saving_failure();
    EXPECT_TRUE(log->contains(LogLevel::info, "again"));
    EXPECT_EQ(on_disk(dir.store()).values, (PrefMap{{"kept", 1}, {"new", 2}}));
  });
}

TEST(ReadOnlyStore, TheNextRunSavesOnceTheStoreCanBeWrittenAgain) {
  TempDir dir;
  make_read_only_store(dir.path());
  const std::vector<std::string> args = {"--data-dir", dir.path().string(), "--scene-file",
                                         write_writer_scene(dir.path()).string(), "--frames", "3"};
  // The user nobody may not read the checkout (a clone in a private folder): the runs read a copy
  // of the resources that is theirs.
  const fs::path resources = dir.path() / "resources";
  fs::copy(default_resources(), resources, fs::copy_options::recursive);
  const ScopedVariable own_resources("RESCUE_AR_RESOURCES", resources.c_str());
  as_plain_user(dir.path(), [&] {
    const RunOutcome r = run_headless_here(args);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(has(r.err, "readonly")) << r.err;
  });
  // What that run left beside the store: an index of the log as read-only as the store was.
  fs::path index = dir.store();
  index += "-shm";
  ASSERT_TRUE(fs::exists(index));
  EXPECT_EQ(fs::status(index).permissions() & fs::perms::owner_write, fs::perms::none);

  fs::permissions(dir.store(), fs::perms::owner_write, fs::perm_options::add);
  as_plain_user(dir.path(), [&] {
    const RunOutcome r = run_headless_here(args);
    EXPECT_EQ(r.status, 0) << r.err;
  });
  const PrefMap values = on_disk(dir.store()).values;
  EXPECT_EQ(values.at("kept"), PrefValue(1));
  EXPECT_EQ(values.at("frame"), PrefValue(3));
}

// ---------------------------------------------------------------------------------------------
// One App at a time on a data folder

std::string in_use_message(const fs::path& dir) { return "the data folder '" + dir.string() + "' is in use by "; }

TEST(DataFolderLock, ASecondProcessIsRefusedNamingTheFolderAndTheNextStartsOnceTheFirstIsKilled) {
  TempDir dir;
  Child first(dir.path(), 2);
  ASSERT_TRUE(first.wait_for(2)) << first.output();

  Child second(dir.path(), 1);
  EXPECT_EQ(second.wait_exit(), 1) << second.output();
  EXPECT_TRUE(has(second.output(), in_use_message(dir.path()) + "process ")) << second.output();
  EXPECT_EQ(second.committed(), 0);
  // The trainer refuses it too, headless or in a window, before a frame or a window.
  for (const char* mode : {"--headless", "--frames=1"}) {
    SCOPED_TRACE(mode);
    Child trainer({RESCUE_AR_BINARY, mode, "--data-dir", dir.path().string()});
    EXPECT_EQ(trainer.wait_exit(), 1) << trainer.output();
    EXPECT_TRUE(has(trainer.output(), "rescue-ar: " + in_use_message(dir.path()))) << trainer.output();
    EXPECT_TRUE(has(trainer.output(), "; give this one another with --data-dir DIR\n")) << trainer.output();
  }

  ASSERT_TRUE(first.kill_now());
  int frame = 0;
  EXPECT_TRUE(holds_one_frame(dir.path(), 2, 2, frame)) << "no one else wrote while the first held the folder";
  // A killed holder leaves the lock file behind, but not its lock.
  EXPECT_TRUE(fs::exists(dir.path() / FolderLock::kFileName));
  Child next(dir.path(), 1);
  EXPECT_TRUE(next.wait_for(3)) << next.output();
}

TEST(DataFolderLock, TwoAppsOfOneProcessDoNotShareAFolder) {
  TempDir dir, other;
  auto log = std::make_shared<LogCapture>();
  auto first = open_app(dir.path(), log);
  first->prefs().set_int("progress", 1);
  first->run_frame();
  try {
    open_app(dir.path(), log);
    ADD_FAILURE() << "a second App opened the folder in use";
  } catch (const FolderInUse& e) {
    EXPECT_TRUE(has(e.what(), in_use_message(dir.path()) + "another App of this process")) << e.what();
  }
  const RunOutcome run = run_headless_here({"--data-dir", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "rescue-ar: " + in_use_message(dir.path()))) << run.err;
  EXPECT_NO_THROW(open_app(other.path(), log)) << "another folder is free";

  first.reset();
  auto next = open_app(dir.path(), log);
  EXPECT_EQ(next->prefs().get_int("progress"), 1);
}

TEST(DataFolderLock, EveryPhoneOfASimHasAFolderOfItsOwn) {
  Sim sim;
  SimPhoneOptions on_disk_store;
  on_disk_store.store_on_disk = true;
  auto& first = sim.add_phone("phone", on_disk_store);
  sim.add_phone("phone", on_disk_store);
  sim.remove_phone(first);
  // The same name again, now that there are fewer phones.
  auto& again = sim.add_phone("phone", on_disk_store);
  auto& kept = sim.phone(0);
  ASSERT_NE(kept.app().prefs().backend().describe(), "memory");
  EXPECT_NE(kept.app().prefs().backend().describe(), again.app().prefs().backend().describe());
  kept.prefs().set_int("who", 0);
  again.prefs().set_int("who", 1);
  sim.step();
  EXPECT_EQ(on_disk(kept.app().prefs().backend().describe()).values.at("who"), PrefValue(0));
  EXPECT_EQ(on_disk(again.app().prefs().backend().describe()).values.at("who"), PrefValue(1));
}

// ---------------------------------------------------------------------------------------------
// The settings file

struct SettingsFileCase {
  const char* name;
  std::string text;
  const char* key;
  // The value read, with "{folder}" for the file's folder and "{home}" for HOME; empty when the
  // file is refused.
  std::string value;
  // Part of the one error line when the file is refused.
  const char* error = nullptr;
  const char* home = "/home/trainee";
};

void PrintTo(const SettingsFileCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileTest : public ::testing::TestWithParam<SettingsFileCase> {};

TEST_P(SettingsFileTest, ReadsWhatAUserMeant) {
  const auto& c = GetParam();
  TempDir dir;
  const fs::path file = dir.path() / "settings.conf";
  write_bytes(file, c.text);
  ScopedVariable home("HOME", c.home);
  auto capture = std::make_shared<LogCapture>();
  Log log;
  log.add_sink(capture);
  Settings settings;
  settings.read_file(file, log);

  std::string expected = c.value;
  for (const auto& [mark, by] : {std::pair<std::string, std::string>{"{folder}", dir.path().string()},
                                 std::pair<std::string, std::string>{"{home}", c.home ? c.home : ""}})
    if (auto at = expected.find(mark); at != std::string::npos) expected.replace(at, mark.size(), by);
  EXPECT_EQ(settings.get(c.key), expected);
  if (c.error) {
    ASSERT_EQ(capture->lines().size(), 1u) << ::testing::PrintToString(capture->texts());
    EXPECT_TRUE(has(capture->lines()[0].text, file.string() + ", " + c.error)) << capture->lines()[0].text;
    EXPECT_TRUE(has(capture->lines()[0].text, "nothing of this file is used"));
    for (const char* key : {"data_dir", "log_file", "resources"}) EXPECT_EQ(settings.source(key), "default") << key;
  } else {
    EXPECT_TRUE(capture->lines().empty()) << ::testing::PrintToString(capture->texts());
    EXPECT_EQ(settings.source(c.key), file.string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        SettingsFileCase{"DoubleQuotes", "data_dir = \"/srv/rescue ar/progress\"\n", "data_dir", "/srv/rescue ar/progress"},
        SettingsFileCase{"SingleQuotes", "data_dir = '/srv/progress'\n", "data_dir", "/srv/progress"},
        SettingsFileCase{"QuotesInsideTheValue", "data_dir = /srv/it's \"mine\"\n", "data_dir", "/srv/it's \"mine\""},
        SettingsFileCase{"EmptyQuotes", "data_dir = \"\"\n", "data_dir", ""},
        SettingsFileCase{"AQuoteNotClosed", "log_file = /tmp/x.log\ndata_dir = \"/srv/progress\n", "data_dir", "",
                         "line 2: the quote that starts the value of 'data_dir' is not closed"},
        SettingsFileCase{"QuotesThatDiffer", "data_dir = \"/srv/progress'\n", "data_dir", "",
                         "line 1: the quote that starts the value of 'data_dir' is not closed"},
        SettingsFileCase{"AByteOrderMark", "\xEF\xBB\xBF" "data_dir = /srv/progress\n", "data_dir", "/srv/progress"},
        SettingsFileCase{"AByteOrderMarkAndWindowsLineEnds", "\xEF\xBB\xBF# mine\r\ndata_dir = \"/srv/p q\"\r\n",
                         "data_dir", "/srv/p q"},
        SettingsFileCase{"AKeySetTwice", "data_dir = /srv/a\nlog_file = /tmp/x.log\n\ndata_dir = /srv/b\n", "data_dir",
                         "", "line 4: 'data_dir' is set again (line 1 sets it already)"},
        SettingsFileCase{"AnAbsoluteFolder", "data_dir = /srv/progress\n", "data_dir", "/srv/progress"},
        SettingsFileCase{"ARelativeFolder", "data_dir = progress\n", "data_dir", "{folder}/progress"},
        SettingsFileCase{"ARelativeFolderInQuotes", "data_dir = \"../shared progress\"\n", "data_dir",
                         "{folder}/../shared progress"},
        SettingsFileCase{"ARelativeLogFile", "log_file = logs/run.log\n", "log_file", "{folder}/logs/run.log"},
        SettingsFileCase{"ARelativeResourcesFolder", "resources = ./resources\n", "resources", "{folder}/./resources"},
        SettingsFileCase{"TheHomeFolder", "data_dir = ~/progress\n", "data_dir", "{home}/progress"},
        SettingsFileCase{"TheHomeFolderWithoutHome", "data_dir = ~/progress\n", "data_dir", "",
                         "line 1: '~' in 'data_dir' stands for the home folder, but HOME is not set", nullptr},
        SettingsFileCase{"ATildeInsideAName", "data_dir = /srv/~progress\n", "data_dir", "/srv/~progress"},
        SettingsFileCase{"NoValue", "data_dir =\n", "data_dir", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, TheRunnerKeepsItsStoreInTheFolderTheFileNames) {
  TempDir dir, work;
  const fs::path config = dir.path() / "config";
  fs::create_directories(config / "rescue-ar");
  write_bytes(config / "rescue-ar" / "settings.conf", "\xEF\xBB\xBF" "data_dir = \"my progress\"\n");
  ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
  const fs::path scene = write_writer_scene(dir.path());
  {
    ScopedWorkingDirectory in(work.path());
    const RunOutcome r = run_headless_here({"--scene-file", scene.string(), "--frames", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(on_disk(config / "rescue-ar" / "my progress" / "preferences.sqlite").values.at("frame"), PrefValue(2));
  EXPECT_TRUE(fs::is_empty(work.path())) << "a folder under the working directory, with the quotes or without";
}

TEST(SettingsFile, WithoutHomeAndXdgFoldersTheAppIsRefusedRatherThanWritingUnderTheWorkingDirectory) {
  TempDir dir, elsewhere;
  {
    ScopedWorkingDirectory in(dir.path());
    ScopedVariable home("HOME", nullptr), data("XDG_DATA_HOME", "relative/data"), config("XDG_CONFIG_HOME", nullptr);
    EXPECT_FALSE(user_data_dir()) << "a relative XDG_DATA_HOME counts as not set";
    EXPECT_FALSE(user_config_dir());
    try {
      App app;
      ADD_FAILURE() << "an App without a data folder opened " << app.prefs().backend().describe();
    } catch (const Failure& e) {
      EXPECT_TRUE(has(e.what(), "there is no data folder: neither XDG_DATA_HOME nor HOME is set")) << e.what();
    }
    const RunOutcome refused = run_headless_here({});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(has(refused.err, "rescue-ar: there is no data folder")) << refused.err;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing was made under the working directory";

    const RunOutcome given = run_headless_here(
        {"--data-dir", (elsewhere.path() / "given").string(), "--scene-file", write_writer_scene(elsewhere.path()).string()});
    EXPECT_EQ(given.status, 0) << given.err;
  }
  EXPECT_TRUE(fs::exists(elsewhere.path() / "given" / "preferences.sqlite"));
}

}  // namespace
