#include "platform/prefs/sqlite_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/core/failure.h"
#include "platform/services/log.h"

namespace platform {

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// A failure with SQLite's extended result code, which tells a damaged file from a disk that
// cannot take writes.
class StoreError : public Failure {
 public:
  StoreError(const std::string& what, int code) : Failure(what), code(code) {}
  int code;
};

// A full disk, an I/O error, a read-only or busy file say nothing about the file's content:
// it stays as it is, for a later run. Anything else that keeps it from opening is damage.
bool file_is_sound(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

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

std::shared_ptr<PreferenceBackend> SqliteBackend::open(const std::filesystem::path& file, Log& log, bool alone) {
  std::shared_ptr<SqliteBackend> backend(new SqliteBackend(file, alone));
  const auto in_memory = [&](const std::string& why) {
    std::string text = "the preference store " + file.string() + " " + why + "; this run keeps its preferences in memory only";
    auto stand_in = std::make_shared<MemoryBackend>(text);
    text[0] = 'T';
    log.error(std::move(text));
    return stand_in;
  };
  try {
    backend->open_checked();
    return backend;
  } catch (const StoreError& e) {
    backend->close();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return in_memory("cannot be created (" + std::string(e.what()) + ")");
    if (file_is_sound(e.code))
      return in_memory("cannot be opened (" + std::string(e.what()) + "); it is left as it is");
    try {
      const auto aside = set_aside(file);
      log.error("The preference store " + file.string() + " cannot be read (" + e.what() + "); it was kept as " +
                aside.string() + " and the app starts with an empty store");
    } catch (const std::exception& moved) {
      return in_memory("cannot be read (" + std::string(e.what()) + ") nor set aside (" + moved.what() + ")");
    }
  }
  try {
    backend->open_checked();
    return backend;
  } catch (const StoreError& e) {
    backend->close();
    return in_memory("cannot be created (" + std::string(e.what()) + ")");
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
    throw StoreError(text, sqlite3_extended_errcode(db_));
  }
}

sqlite3_stmt* SqliteBackend::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
    throw StoreError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
  return s;
}

// A connection that found the store read-only made its journal files with the store's mode
// (SQLite does), and a read-only -shm or -wal makes SQLite open every later connection
// read-only, the store writable or not. With the data folder held no other connection is open:
// they get the store's mode back, or else go, when they hold nothing (the -shm is an index of
// the log that the next connection rebuilds).
void SqliteBackend::make_journal_writable() {
  if (!alone_ || faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0) return;
  std::error_code ec;
  const auto mode = std::filesystem::status(file_, ec).permissions();
  if (ec) return;
  for (const char* companion : {"-shm", "-wal"}) {
    auto journal = file_;
    journal += companion;
    if (faccessat(AT_FDCWD, journal.c_str(), F_OK, 0) != 0 || faccessat(AT_FDCWD, journal.c_str(), W_OK, AT_EACCESS) == 0)
      continue;
    std::filesystem::permissions(journal, mode, ec);
    if (!ec && faccessat(AT_FDCWD, journal.c_str(), W_OK, AT_EACCESS) == 0) continue;
    if (std::string(companion) == "-shm" || std::filesystem::file_size(journal, ec) == 0)
      std::filesystem::remove(journal, ec);
  }
}

void SqliteBackend::connect() {
  make_journal_writable();
  if (const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      rc != SQLITE_OK)
    throw StoreError(db_ ? sqlite3_errmsg(db_) : "out of memory", db_ ? sqlite3_extended_errcode(db_) : rc);
  sqlite3_busy_timeout(db_, 2000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
}

void SqliteBackend::open_checked() {
  loaded_.clear();
  connect();
  {
    Statement check(prepare("PRAGMA quick_check"));
    if (sqlite3_step(check.s) != SQLITE_ROW) throw StoreError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string(verdict) != "ok")
      throw StoreError(std::string("damaged: ") + (verdict ? verdict : "?"), SQLITE_CORRUPT);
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
        default:
          throw StoreError("a value of unknown type under a key of " + std::to_string(key.size()) + " bytes",
                           SQLITE_CORRUPT);
      }
    }
    if (rc != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
  }
  prepare_writes();
}

void SqliteBackend::prepare_writes() {
  upsert_ = prepare("INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
  remove_ = prepare("DELETE FROM preferences WHERE key = ?1");
}

// The values in memory are the App's: with the folder held, nothing else wrote to the file, so
// nothing is read again.
void SqliteBackend::reconnect() {
  close();
  try {
    connect();
    prepare_writes();
  } catch (...) {
    close();
    throw;
  }
  reconnect_ = false;
}

void SqliteBackend::commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) {
  if (reconnect_) reconnect();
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
      if (sqlite3_step(s) != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
      sqlite3_reset(s);
    }
    exec("COMMIT");
  } catch (const StoreError& e) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A connection opened on a read-only store stays read-only: the next try opens a new one,
    // which can write once the store can be written.
    if ((e.code & 0xff) == SQLITE_READONLY) reconnect_ = true;
    throw;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace platform
