#include "engine/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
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

// The only shape of table a store may have.
bool hasExpectedSchema(sqlite3* db, std::string& problem) {
  sqlite3_stmt* stmt = nullptr;
  const char* sql = "SELECT sql FROM sqlite_master WHERE type='table'";
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    return false;
  }
  bool foundOurs = false;
  int tables = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++tables;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string def = text ? text : "";
    if (def.find(std::string("TABLE ") + kTable) != std::string::npos) foundOurs = true;
  }
  if (rc != SQLITE_DONE) problem = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  if (tables > 0 && !foundOurs) {
    problem = "it is an SQLite database, but not a progress store (it has no progress table)";
    return false;
  }
  return true;
}

}  // namespace

std::string SqliteStore::defaultPath() {
  return (userDataFolder() / "progress.db").string();
}

SqliteStore::Opened SqliteStore::open(const std::string& path) {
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
  sqlite3_busy_timeout(db, 2000);
  // Read before writing anything: a file that is not ours must stay byte for byte as it was.
  std::string problem;
  if (!hasExpectedSchema(db, problem)) {
    sqlite3_close(db);
    return {nullptr, fmt::format("progress store {}: not a valid store ({}); the file was left "
                                 "untouched: move it away or point the game at another store",
                                 path, problem)};
  }
  char* err = nullptr;
  const std::string create = fmt::format(
      "CREATE TABLE IF NOT EXISTS {} (key TEXT PRIMARY KEY NOT NULL, value INTEGER "
      "NOT NULL) WITHOUT ROWID",
      kTable);
  rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_close(db);
    return {nullptr, fmt::format("progress store {}: cannot prepare: {}", path, msg)};
  }
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  if (sqlite3_prepare_v2(db, kRead, -1, &read, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kWrite, -1, &write, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(read);
    sqlite3_close(db);
    return {nullptr, fmt::format("progress store {}: cannot prepare: {}", path, msg)};
  }
  return {std::unique_ptr<SqliteStore>(new SqliteStore(db, read, write, path)), {}};
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(read_);
  sqlite3_finalize(write_);
  sqlite3_close(db_);
}

void SqliteStore::report(const std::string& message) const {
  if (log_)
    log_->error(message);
  else
    std::fprintf(stderr, "error: %s\n", message.c_str());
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
    report(
        fmt::format("progress store {}: cannot read \"{}\": {}", path_, key, sqlite3_errmsg(db_)));
  }
  sqlite3_reset(read_);  // ends the read transaction
  return value;
}

void SqliteStore::setInt(std::string_view key, int value) {
  sqlite3_reset(write_);
  sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(write_, 2, value);
  if (sqlite3_step(write_) != SQLITE_DONE)
    report(fmt::format("progress store {}: cannot write \"{}\" = {}: {}", path_, key, value,
                       sqlite3_errmsg(db_)));
  sqlite3_reset(write_);
}

int MemoryStore::getInt(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? 0 : it->second;
}

}  // namespace rk
