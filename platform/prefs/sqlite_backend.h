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
  // reported on the log, kept aside under another name, and an empty store takes its place; when
  // not even that can be made, the values of this run are kept in memory only (also logged).
  static std::shared_ptr<PreferenceBackend> open(const std::filesystem::path& file, Log& log);
  ~SqliteBackend() override;

  PrefMap load() override { return std::move(loaded_); }
  void commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) override;
  std::string describe() const override { return file_.string(); }

 private:
  explicit SqliteBackend(std::filesystem::path file) : file_(std::move(file)) {}
  // Opens and checks the file; throws Failure describing why it cannot be used.
  void open_checked();
  void close();
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  PrefMap loaded_;
};

}  // namespace platform
