#include "engine/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/UserFolders.h"

namespace rk {
namespace {

constexpr const char* kTable = "progress";
constexpr const char* kRead = "SELECT value FROM progress WHERE key = ?1";
// One statement, so one transaction per write.
constexpr const char* kWrite =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// Read and written in one transaction, so that two programs adding at once both count.
constexpr const char* kAdd =
    "INSERT INTO progress(key, value) VALUES(?1, MAX(MIN(?2, 2147483647), ?3)) "
    "ON CONFLICT(key) DO UPDATE SET value = MAX(MIN(value + ?2, 2147483647), ?3) "
    "RETURNING value";

constexpr const char* kUntouched = "the file was left untouched";

// What a failed SQLite call means for the player, with what to do about it.
std::string refusal(const std::string& path, int rc, const std::string& detail) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return fmt::format(
          "progress store {}: in use by another program ({}); try again when it has finished", path,
          detail);
    case SQLITE_CORRUPT:
      return fmt::format(
          "progress store {}: damaged ({}); {}: move it away to start afresh, or "
          "keep it for repair",
          path, detail, kUntouched);
    default:
      return fmt::format(
          "progress store {}: not a valid store ({}); {}: move it away or point the "
          "game at another store",
          path, detail, kUntouched);
  }
}

// SQLite opens a file it may not write read-only without a word; a store must take writes.
std::string unwritable(sqlite3* db, const std::string& path) {
  const std::filesystem::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  std::string why;
  if (sqlite3_db_readonly(db, "main") == 1)
    why = ::access(path.c_str(), W_OK) == 0 ? "opened read-only" : std::strerror(errno);
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    why = fmt::format("its folder {}: {}; the store writes its journal beside it", folder,
                      std::strerror(errno));
  if (why.empty()) return {};
  return fmt::format(
      "progress store {}: cannot be written ({}); {}: make it writable or point the "
      "game at another store",
      path, why, kUntouched);
}

// The only shape of table a store may have.
std::string schemaProblem(sqlite3* db, const std::string& path) {
  sqlite3_stmt* stmt = nullptr;
  const char* sql = "SELECT sql FROM sqlite_master WHERE type='table'";
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return refusal(path, rc, sqlite3_errmsg(db));
  bool foundOurs = false;
  int tables = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++tables;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string def = text ? text : "";
    if (def.find(std::string("TABLE ") + kTable) != std::string::npos) foundOurs = true;
  }
  const std::string message = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return refusal(path, rc, message);
  if (tables > 0 && !foundOurs)
    return refusal(path, SQLITE_NOTADB,
                   "it is an SQLite database, but not a progress store (it has no progress table)");
  return {};
}

// A cut-short file opens cleanly and reads as empty; only a check of its pages tells.
std::string integrityProblem(sqlite3* db, const std::string& path) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return refusal(path, rc, sqlite3_errmsg(db));
  rc = sqlite3_step(stmt);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    verdict = text ? text : "";
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW && verdict == "ok") return {};
  return refusal(path, rc == SQLITE_ROW ? SQLITE_CORRUPT : rc, "integrity check: " + verdict);
}

// The value of a pragma that answers one number; -1 when it cannot be read.
long long pragmaNumber(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  long long value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

// A file cut short inside its last page's unused space still checks clean: SQLite reads the
// missing bytes as zeros. Its header still counts the pages it had. Measured inside a read
// transaction: no other program can write the file meanwhile (a store being created grows).
std::string lengthProblem(sqlite3* db, const std::string& path) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  const long long pages = pragmaNumber(db, "PRAGMA page_count");
  const long long pageSize = pragmaNumber(db, "PRAGMA page_size");
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (ec || pages < 0 || pageSize < 0 || static_cast<long long>(bytes) >= pages * pageSize)
    return {};
  return refusal(path, SQLITE_CORRUPT,
                 fmt::format("cut short: {} bytes where its {} pages take {}", bytes, pages,
                             pages * pageSize));
}

}  // namespace

std::string SqliteStore::defaultPath() {
  return (userDataFolder() / "progress.db").string();
}

SqliteStore::Opened SqliteStore::open(const std::string& path, int busyMilliseconds) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path);
  if (fs::is_directory(file, ec))
    return {nullptr, fmt::format("progress store {}: is a folder, not a file", path)};
  if (file.has_parent_path() && !fs::exists(file.parent_path(), ec)) {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      return {nullptr,
              fmt::format("progress store {}: cannot create its folder: {}", path, ec.message())};
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return {nullptr, fmt::format("progress store {}: cannot open: {}", path, msg)};
  }
  sqlite3_busy_timeout(db, busyMilliseconds);
  // Read before writing anything: a file that is not ours, or is damaged, must stay byte for byte
  // as it was.
  std::string problem = unwritable(db, path);
  if (problem.empty()) problem = schemaProblem(db, path);
  if (problem.empty()) problem = integrityProblem(db, path);
  if (problem.empty()) problem = lengthProblem(db, path);
  if (!problem.empty()) {
    sqlite3_close(db);
    return {nullptr, problem};
  }
  char* err = nullptr;
  // The write lock is taken first: a transaction that reads the schema and then wants to write is
  // refused at once, without the busy wait, when another program is creating the table too.
  const std::string create = fmt::format(
      "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS {} (key TEXT PRIMARY KEY NOT NULL, value "
      "INTEGER NOT NULL) WITHOUT ROWID; COMMIT",
      kTable);
  rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_close(db);
    return {nullptr, (rc & 0xff) == SQLITE_BUSY
                         ? refusal(path, rc, msg)
                         : fmt::format("progress store {}: cannot prepare: {}", path, msg)};
  }
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_stmt* add = nullptr;
  if (sqlite3_prepare_v2(db, kRead, -1, &read, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kWrite, -1, &write, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kAdd, -1, &add, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
    return {nullptr, fmt::format("progress store {}: cannot prepare: {}", path, msg)};
  }
  return {std::unique_ptr<SqliteStore>(new SqliteStore(db, read, write, add, path)), {}};
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(read_);
  sqlite3_finalize(write_);
  sqlite3_finalize(add_);
  sqlite3_close(db_);
}

void SqliteStore::report(const std::string& message) const {
  if (log_)
    log_->error(message);
  else
    std::fprintf(stderr, "error: %s\n", message.c_str());
}

void SqliteStore::failed(const std::string& what, const std::string& message) const {
  if (failed_.empty() || failed_.back() != what) failed_.push_back(what);
  report(message);
}

int SqliteStore::getInt(std::string_view key) const {
  sqlite3_reset(read_);
  sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int value = 0;
  const int rc = sqlite3_step(read_);
  if (rc == SQLITE_ROW) {
    const sqlite3_int64 v = sqlite3_column_int64(read_, 0);
    // A hand-edited value outside the 32-bit range reads as the nearest one we can hold.
    value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
  } else if (rc != SQLITE_DONE) {
    failed(
        fmt::format("\"{}\" not read", key),
        fmt::format("progress store {}: cannot read \"{}\": {}", path_, key, sqlite3_errmsg(db_)));
  }
  sqlite3_reset(read_);  // ends the read transaction
  return value;
}

std::optional<std::string> SqliteStore::runWrite(sqlite3_stmt* stmt, int* returned) {
  // The busy wait has run out once already when a try fails: another program may just have
  // finished, so one more try before giving up.
  std::string message;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int rc = sqlite3_step(stmt);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
      if (returned) *returned = sqlite3_column_int(stmt, 0);
    if (rc != SQLITE_DONE) message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
  }
  return message;
}

void SqliteStore::setInt(std::string_view key, int value) {
  sqlite3_reset(write_);
  sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(write_, 2, value);
  if (const auto error = runWrite(write_, nullptr))
    failed(
        fmt::format("\"{}\" = {} not saved", key, value),
        fmt::format("progress store {}: cannot write \"{}\" = {}: {}", path_, key, value, *error));
}

std::optional<int> SqliteStore::addInt(std::string_view key, int delta, int atLeast) {
  sqlite3_reset(add_);
  sqlite3_bind_text(add_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(add_, 2, delta);
  sqlite3_bind_int(add_, 3, atLeast);
  int value = 0;  // read back in the add's own transaction
  const auto error = runWrite(add_, &value);
  if (!error) return value;
  failed(fmt::format("\"{}\" {:+} not saved", key, delta),
         fmt::format("progress store {}: cannot add {} to \"{}\": {}", path_, delta, key, *error));
  return std::nullopt;
}

int MemoryStore::getInt(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? 0 : it->second;
}

}  // namespace rk
