// The progress store on disk: durable writes, missing keys, files that are not stores or are
// damaged, in use or not writable, and writes that fail.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// The process id and the test's name together name the folder, so test processes running side by
// side do not touch each other's files.
class StoreTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rk-store-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // A parameterised test's name contains a slash, which makes this a nested path, so every
    // missing level has to be created.
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  // Reads the whole file unaltered. A file that cannot be opened reads as an empty string, not as
  // an error.
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The child process does all the writing and the parent only reads, so the values can reach the
// parent through the file alone.
TEST_F(StoreTest, ValueWrittenByOneProcessIsReadByTheNext) {
  // Neither folder on the way to the file exists yet, so open() has to create them both.
  const std::string path = file("nested/folder/progress.db");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = rk::SqliteStore::open(path);
    // A failed assertion in the child would not reach the parent's test result, so a failed open
    // is passed on as an exit code.
    if (!opened.store) ::_exit(2);
    opened.store->setInt("cash", 1250);
    opened.store->setInt("cash", 1750);  // an update, not a second row
    opened.store->setInt("levels", -3);
    ::_exit(0);  // no destructors: the write must already be on disk
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // This also fails when the child was ended by a signal, in which case there is no exit code to
  // compare.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto opened = rk::SqliteStore::open(path);
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_EQ(opened.store->getInt("cash"), 1750);
  EXPECT_EQ(opened.store->getInt("levels"), -3);
  EXPECT_EQ(opened.store->getInt("Cash"), 0) << "keys are case-sensitive";
  EXPECT_EQ(opened.store->getInt("never written"), 0);
}

// Another program's connection to a store file, holding its lock while it lives.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  // Closing the connection rolls back a transaction still open, which frees the lock without a
  // call to unlock().
  ~OtherProgram() { sqlite3_close(db_); }
  // A copy would hold the same connection and close it a second time.
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until the first statement that
  // needs it.
  void lock() { sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr); }
  void unlock() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// A good store as the game leaves it: a handful of keys.
std::string goodStoreBytes(const std::string& path) {
  {
    // The inner block closes the store before the file is read back, so the bytes returned are
    // those of a store no longer in use.
    auto opened = rk::SqliteStore::open(path);
    for (const char* key : {"cash", "levels", "highwaylevels", "currentPlayer", "rickshaw1",
                            "rickshaw2", "sound", "once", "offroadLevels", "multiPlayerLevels"})
      opened.store->setInt(key, 1234);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct BadStore {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Writes the bad file; `held` may keep another program's connection open over the test.
  std::function<void(const std::string& path, std::unique_ptr<OtherProgram>& held)> make;
  const char* expected;  // fragment of the error
  // Googletest finds this through the argument's type and prints the case's name; without it a
  // failure would show the struct's raw bytes.
  friend void PrintTo(const BadStore& c, std::ostream* os) { *os << c.name; }
};
class BadStoreFileTest : public StoreTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(BadStoreFileTest, IsReportedByNameAndLeftByteForByte) {
  const BadStore& c = GetParam();
  const std::string path = file("progress.db");
  std::unique_ptr<OtherProgram> held;
  c.make(path, held);
  // Taken after the bad file is made and before open() sees it, so any later difference comes from
  // the attempt to open it.
  const std::string before = bytes(path);
  auto opened = rk::SqliteStore::open(path, 50);
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find(c.expected), std::string::npos) << opened.error;
  // Ends the other program's transaction and closes its connection before the file and its folder
  // are checked. In the cases that hold no connection this does nothing.
  held.reset();
  EXPECT_EQ(bytes(path), before);
  EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "progress.db") << "no side files";
}

// The content is captured by value because the function runs long after this call has returned.
// The two pointers are kept as they are, so they must point to text that lives as long as the
// tests, as string literals do.
BadStore contentCase(const char* name, std::string content, const char* expected) {
  return {name,
          [content](const std::string& path, std::unique_ptr<OtherProgram>&) {
            std::ofstream out(path, std::ios::binary);
            out << content;
          },
          expected};
}

// A good store cut short at `fraction` of its length: it must not read as a fresh, empty one.
BadStore truncatedCase(const char* name, double fraction) {
  return {name,
          [fraction](const std::string& path, std::unique_ptr<OtherProgram>&) {
            // The whole store is in memory before the same path is opened again below, which
            // empties the file.
            const std::string good = goodStoreBytes(path);
            // The limit of one byte less than the full size makes sure something is missing even
            // at fraction 1.0. For a store of 8192 bytes, 0.5 keeps 4096, 0.67 keeps 5488 and 1.0
            // keeps 8191.
            const auto cut =
                std::min(good.size() - 1,
                         static_cast<std::size_t>(static_cast<double>(good.size()) * fraction));
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << good.substr(0, cut);
          },
          "damaged ("};
}

// Starts with the 16 bytes that open every SQLite 3 database, so a check of those alone would
// accept it. The zero byte is the sixteenth and is added separately, because building the string
// from a literal stops at the first zero.
std::string headerThenGarbage() {
  std::string s = "SQLite format 3";
  s.push_back('\0');
  s += std::string(200, '\x7f');
  return s;
}

const char* kInUse =
    "in use by another program (database is locked); try again when it has finished";

INSTANTIATE_TEST_SUITE_P(
    Files, BadStoreFileTest,
    ::testing::Values(contentCase("text", "cash=1000\n", "not a valid store"),
                      contentCase("truncated_header", headerThenGarbage(), "not a valid store"),
                      truncatedCase("cut_at_half", 0.5), truncatedCase("cut_at_two_thirds", 0.67),
                      truncatedCase("cut_one_byte_short", 1.0),
                      BadStore{"held_by_another_program",
                               [](const std::string& path, std::unique_ptr<OtherProgram>& held) {
                                 // The store is created and closed first, then locked. The
                                 // connection goes into the caller's pointer, so the lock outlasts
                                 // this function and is still held when the test opens the store.
                                 goodStoreBytes(path);
                                 held = std::make_unique<OtherProgram>(path);
                                 held->lock();
                               },
                               kInUse}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoreTest, AStoreCutShortAnywhereInItsSecondHalfIsRefused) {
  const std::string path = file("progress.db");
  const std::string good = goodStoreBytes(path);
  // The odd stride shares no factor with SQLite's page sizes, which are powers of two, so the cuts
  // fall at changing places within the pages.
  for (std::size_t cut = good.size() / 2; cut < good.size(); cut += 61) {
    {
      // The block closes the stream, which flushes the shortened file to disk before the store is
      // opened.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << good.substr(0, cut);
    }
    auto opened = rk::SqliteStore::open(path);
    EXPECT_FALSE(opened.store) << "cut at " << cut << " of " << good.size();
    // The refused open must neither pad the file nor empty it, so its length is still that of the
    // cut.
    EXPECT_EQ(bytes(path).size(), cut);
  }
}

// Runs `job` in a child process that cannot write what root could (root ignores file modes);
// returns what it printed.
std::string asAnotherUser(const std::function<std::string()>& job) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // The group goes first, since after giving up root the process may no longer change it. A
    // process that is not root keeps its own user, as file modes already bind it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    const std::string said = job();
    if (::write(fds[1], said.data(), said.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buffer[512];
  // Reading ends when no write end of the pipe is open, which is why the parent closes its own
  // copy first. The wait for the child comes after the loop, because a child with more text than
  // the pipe holds cannot finish until someone reads it.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return said;
}

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsRefusedAtOpen) {
  fs::permissions(dir, fs::perms::all);  // the other user may enter the folder
  const std::string readOnlyFile = file("read-only.db");
  goodStoreBytes(readOnlyFile);
  fs::permissions(readOnlyFile,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(dir / "locked");
  const std::string inReadOnlyFolder = file("locked/progress.db");
  goodStoreBytes(inReadOnlyFolder);
  // Everyone may write this file, so what stands in the way is its folder: SQLite normally creates
  // a journal beside the database when it writes.
  fs::permissions(inReadOnlyFolder, fs::perms::all);
  fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  const std::string before = bytes(readOnlyFile);
  for (const auto& path : {readOnlyFile, inReadOnlyFolder}) {
    const std::string said = asAnotherUser([&] {
      auto opened = rk::SqliteStore::open(path);
      // A store that opens after all gives a text that fails both checks below and shows up in
      // their messages.
      return opened.store ? std::string("opened") : opened.error;
    });
    EXPECT_NE(said.find("progress store " + path + ": cannot be written ("), std::string::npos)
        << said;
    EXPECT_NE(said.find("make it writable or point the game at another store"), std::string::npos)
        << said;
  }
  EXPECT_EQ(bytes(readOnlyFile), before);
}

TEST_F(StoreTest, AWriteThatFailsTwiceIsListedAndTheStoredValueKept) {
  const std::string path = file("progress.db");
  auto opened = rk::SqliteStore::open(path, 20);
  ASSERT_TRUE(opened.store) << opened.error;
  auto& store = *opened.store;
  // With no log set, the store's messages are looked for on the standard error stream, which is
  // captured below.
  store.setLog(nullptr);
  store.setInt("levels", 5);
  store.addInt("cash", 1000);
  {
    // The lock lasts until the end of this block, so the reads and the last add after it find the
    // store free.
    OtherProgram other(path);
    other.lock();
    ::testing::internal::CaptureStderr();
    store.setInt("levels", 6);
    // An add reports failure through its empty result. setInt() returns nothing here, so its
    // failure shows only in the list checked below.
    EXPECT_EQ(store.addInt("cash", 1400), std::nullopt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot add 1400 to \"cash\""), std::string::npos) << said;
    EXPECT_EQ(store.failures(),
              (std::vector<std::string>{"\"levels\" = 6 not saved", "\"cash\" +1400 not saved"}));
  }
  EXPECT_EQ(store.getInt("levels"), 5);
  EXPECT_EQ(store.getInt("cash"), 1000);
  EXPECT_EQ(store.addInt("cash", 1), 1001) << "the store takes writes again once it is free";
}

TEST_F(StoreTest, AddsReturnTheNewValueAndStayWithinTheIntRange) {
  auto opened = rk::SqliteStore::open(file("progress.db"));
  ASSERT_TRUE(opened.store) << opened.error;
  auto& store = *opened.store;
  EXPECT_EQ(store.addInt("cash", 1400), 1400) << "a key never written counts from 0";
  EXPECT_EQ(store.addInt("cash", -400), 1000);
  // The sum of 1000 and INT32_MAX does not fit, so the result stays at the upper limit instead of
  // wrapping to a negative number.
  EXPECT_EQ(store.addInt("cash", INT32_MAX), INT32_MAX);
  store.setInt("debt", INT32_MIN + 1);
  // The exact sum would be four below INT32_MIN, so it is held at the lower limit.
  EXPECT_EQ(store.addInt("debt", -5), INT32_MIN);
  EXPECT_EQ(store.addInt("purse", -5000, 0), 0) << "a floor holds too: cash never goes below 0";
  // Reaching a limit still saves a value and does not count as a failed write.
  EXPECT_TRUE(store.failures().empty());
  rk::MemoryStore memory;
  EXPECT_EQ(memory.addInt("cash", INT32_MAX), INT32_MAX);
  EXPECT_EQ(memory.addInt("cash", 1), INT32_MAX);
}

TEST_F(StoreTest, AnotherProgramsDatabaseIsNotTakenOver) {
  const std::string path = file("other.db");
  {
    auto opened = rk::SqliteStore::open(path);
    ASSERT_TRUE(opened.store);
    opened.store->setInt("cash", 5);
  }
  // Rename our table throughout the file (same length), leaving a valid database of some other
  // program's.
  std::string foreign = bytes(path);
  // Each search starts again from the beginning and still comes to an end, because the replacement
  // does not contain the word searched for. Both words have eight letters, so the lengths and
  // offsets SQLite keeps in the file stay right.
  for (auto at = foreign.find("progress"); at != std::string::npos; at = foreign.find("progress"))
    foreign.replace(at, 8, "contacts");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << foreign;
  }
  auto opened = rk::SqliteStore::open(path);
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find("not a progress store"), std::string::npos) << opened.error;
  EXPECT_EQ(bytes(path), foreign);
}

TEST_F(StoreTest, FolderInPlaceOfTheFileIsAClearError) {
  auto opened = rk::SqliteStore::open(dir.string());
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find("is a folder"), std::string::npos);
}

TEST_F(StoreTest, DefaultLocationFollowsTheUserDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because setting the variable may invalidate the pointer. After that the
  // pointer only tells whether the variable was set, so that an unset one is removed again and not
  // left empty.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  // A failed EXPECT does not leave the test, so the variable is restored either way.
  EXPECT_EQ(rk::SqliteStore::defaultPath(), "/tmp/xdg-test/rickshaw/progress.db");
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
