#pragma once
// The preference store on disk: one SQLite file in the App's data folder. Each commit is one
// transaction in write-ahead-log mode with full syncing, so a kill at any moment leaves either
// the previous or the new state, never a broken file.

#include <filesystem>
#include <memory>

#include "platform/prefs/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteBackend final : public PreferenceBackend {
 public:
  // Opens the store file, creating it when missing. A file that is corrupt or unreadable is
  // reported on the log, kept aside under another name, and an empty store takes its place. A
  // file that cannot be opened for a reason outside it (a full disk, an I/O error) is left as it
  // is. When no file can be used, the values of this run are kept in memory only (logged, and
  // said by the backend's `not_kept`). `alone`: the caller holds the data folder (FolderLock),
  // so no other connection is open and journal files that would keep the store read-only may go.
  static std::shared_ptr<PreferenceBackend> open(const std::filesystem::path& file, Log& log, bool alone = false);
  ~SqliteBackend() override;

  PrefMap load() override { return std::move(loaded_); }
  void commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) override;
  std::string describe() const override { return file_.string(); }

 private:
  SqliteBackend(std::filesystem::path file, bool alone) : file_(std::move(file)), alone_(alone) {}
  // Opens, checks and reads the file; throws Failure describing why it cannot be used.
  void open_checked();
  void connect();
  void prepare_writes();
  void reconnect();
  void make_journal_writable();
  void close();
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);

  std::filesystem::path file_;
  bool alone_;
  // The last commit found the connection read-only.
  bool reconnect_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  PrefMap loaded_;
};

}  // namespace platform
