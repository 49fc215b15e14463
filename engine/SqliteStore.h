#pragma once
// The progress store on SQLite: one table of (key, value) rows; each write is its own
// transaction and is on disk when it returns.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rk {

class SqliteStore final : public KeyValueStore {
 public:
  struct Opened {
    std::unique_ptr<SqliteStore> store;
    std::string error;  // set when store is null: names the file and what is wrong with it
  };
  // How long a read or write waits for another program to finish with the file.
  static constexpr int kBusyMilliseconds = 2000;
  // Opens the store at `path`, creating the file (and its folder) when it does not exist. A file
  // that is not a store, is damaged, is in use or cannot be written is refused with the reason and
  // left exactly as it was.
  static Opened open(const std::string& path, int busyMilliseconds = kBusyMilliseconds);
  // progress.db in the user's data folder (platform/UserFolders.h).
  static std::string defaultPath();

  ~SqliteStore() override;
  std::string where() const override { return path_; }

  int getInt(std::string_view key) const override;
  // A write that fails is tried once more (after another busy wait) before it is given up.
  void setInt(std::string_view key, int value) override;
  std::optional<int> addInt(std::string_view key, int delta, int atLeast = INT_MIN) override;
  std::vector<std::string> failures() const override { return failed_; }
  const std::string& path() const { return path_; }
  // Where failures are reported; stderr when unset.
  void setLog(Log* log) { log_ = log; }

 private:
  SqliteStore(sqlite3* db, sqlite3_stmt* read, sqlite3_stmt* write, sqlite3_stmt* add,
              std::string path)
      : db_(db), read_(read), write_(write), add_(add), path_(std::move(path)) {}
  // Steps a bound write to its end, twice at most, keeping what it returns in `returned`; the
  // error of the last try when both failed.
  std::optional<std::string> runWrite(sqlite3_stmt* stmt, int* returned);
  void failed(const std::string& what, const std::string& message) const;
  void report(const std::string& message) const;
  sqlite3* db_;
  // Prepared once at open: the game reads some keys every frame.
  sqlite3_stmt* read_;
  sqlite3_stmt* write_;
  sqlite3_stmt* add_;
  std::string path_;
  mutable std::vector<std::string> failed_;
  Log* log_ = nullptr;
};

// A store that lives in memory only (tests, demos).
class MemoryStore final : public KeyValueStore {
 public:
  std::string where() const override { return "the in-memory store"; }
  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
  const std::map<std::string, int>& values() const { return values_; }

 private:
  std::map<std::string, int> values_;
};

}  // namespace rk
