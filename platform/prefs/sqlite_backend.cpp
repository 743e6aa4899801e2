#include "platform/prefs/sqlite_backend.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/core/failure.h"
#include "platform/services/log.h"

namespace platform {

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

struct Statement {
  sqlite3_stmt* s;
  explicit Statement(sqlite3_stmt* statement) : s(statement) {}
  ~Statement() { sqlite3_finalize(s); }
};

std::string stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the store file and its journal files out of the way; returns the new name of the store.
std::filesystem::path set_aside(const std::filesystem::path& file) {
  std::filesystem::path target;
  for (int n = 0;; ++n) {
    target = file;
    target += ".corrupt-" + stamp() + (n ? "-" + std::to_string(n) : "");
    if (!std::filesystem::exists(target)) break;
  }
  std::filesystem::rename(file, target);
  for (const char* companion : {"-wal", "-shm"}) {
    auto from = file;
    from += companion;
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) continue;
    auto to = target;
    to += companion;
    std::filesystem::rename(from, to, ec);
    if (ec) std::filesystem::remove(from, ec);
  }
  return target;
}

}  // namespace

std::shared_ptr<PreferenceBackend> SqliteBackend::open(const std::filesystem::path& file, Log& log) {
  std::shared_ptr<SqliteBackend> backend(new SqliteBackend(file));
  try {
    backend->open_checked();
    return backend;
  } catch (const Failure& e) {
    backend->close();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      log.error("The preference store " + file.string() + " cannot be created (" + e.what() +
                "); this run keeps its preferences in memory only");
      return std::make_shared<MemoryBackend>();
    }
    try {
      const auto aside = set_aside(file);
      log.error("The preference store " + file.string() + " cannot be read (" + e.what() + "); it was kept as " +
                aside.string() + " and the app starts with an empty store");
    } catch (const std::exception& moved) {
      log.error("The preference store " + file.string() + " cannot be read (" + e.what() +
                ") nor set aside (" + moved.what() + "); this run keeps its preferences in memory only");
      return std::make_shared<MemoryBackend>();
    }
  }
  try {
    backend->open_checked();
    return backend;
  } catch (const Failure& e) {
    backend->close();
    log.error("The preference store " + file.string() + " cannot be created (" + e.what() +
              "); this run keeps its preferences in memory only");
    return std::make_shared<MemoryBackend>();
  }
}

SqliteBackend::~SqliteBackend() { close(); }

void SqliteBackend::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteBackend::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw Failure(text);
  }
}

sqlite3_stmt* SqliteBackend::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) throw Failure(sqlite3_errmsg(db_));
  return s;
}

void SqliteBackend::open_checked() {
  loaded_.clear();
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw Failure(db_ ? sqlite3_errmsg(db_) : "out of memory");
  sqlite3_busy_timeout(db_, 2000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  {
    Statement check(prepare("PRAGMA quick_check"));
    if (sqlite3_step(check.s) != SQLITE_ROW)
      throw Failure(sqlite3_errmsg(db_));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string(verdict) != "ok") throw Failure(std::string("damaged: ") + (verdict ? verdict : "?"));
  }
  exec("CREATE TABLE IF NOT EXISTS preferences (key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
  {
    Statement rows(prepare("SELECT key, type, value FROM preferences"));
    int rc;
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
      const auto* k = static_cast<const char*>(sqlite3_column_blob(rows.s, 0));
      std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(rows.s, 0)));
      switch (sqlite3_column_int(rows.s, 1)) {
        case kInt: loaded_.insert_or_assign(key, sqlite3_column_int(rows.s, 2)); break;
        case kFloat:
          // SQLite stores a NaN as NULL, which would read back as 0.
          loaded_.insert_or_assign(key, sqlite3_column_type(rows.s, 2) == SQLITE_NULL
                                            ? std::numeric_limits<float>::quiet_NaN()
                                            : static_cast<float>(sqlite3_column_double(rows.s, 2)));
          break;
        case kString: {
          const auto* v = static_cast<const char*>(sqlite3_column_blob(rows.s, 2));
          loaded_.insert_or_assign(key, std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(rows.s, 2))));
          break;
        }
        default: throw Failure("a value of unknown type under a key of " + std::to_string(key.size()) + " bytes");
      }
    }
    if (rc != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
  }
  upsert_ = prepare("INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
  remove_ = prepare("DELETE FROM preferences WHERE key = ?1");
}

void SqliteBackend::commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) {
  exec("BEGIN IMMEDIATE");
  try {
    if (erase_all) exec("DELETE FROM preferences");
    for (const auto& [key, value] : changes) {
      sqlite3_stmt* s = value ? upsert_ : remove_;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        if (const int* i = std::get_if<int>(&*value)) {
          sqlite3_bind_int(s, 2, kInt);
          sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&*value)) {
          sqlite3_bind_int(s, 2, kFloat);
          sqlite3_bind_double(s, 3, static_cast<double>(*f));
        } else {
          const auto& text = std::get<std::string>(*value);
          sqlite3_bind_int(s, 2, kString);
          sqlite3_bind_blob(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
      }
      if (sqlite3_step(s) != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
      sqlite3_reset(s);
    }
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace platform
