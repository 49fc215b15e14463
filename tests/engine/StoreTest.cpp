// The progress store on disk: durable writes, missing keys, and files that are not stores.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rk-store-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(StoreTest, ValueWrittenByOneProcessIsReadByTheNext) {
  const std::string path = file("nested/folder/progress.db");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = rk::SqliteStore::open(path);
    if (!opened.store) ::_exit(2);
    opened.store->setInt("cash", 1250);
    opened.store->setInt("cash", 1750);  // an update, not a second row
    opened.store->setInt("levels", -3);
    ::_exit(0);  // no destructors: the write must already be on disk
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto opened = rk::SqliteStore::open(path);
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_EQ(opened.store->getInt("cash"), 1750);
  EXPECT_EQ(opened.store->getInt("levels"), -3);
  EXPECT_EQ(opened.store->getInt("Cash"), 0) << "keys are case-sensitive";
  EXPECT_EQ(opened.store->getInt("never written"), 0);
}

struct BadFile {
  const char* name;
  std::string content;
  const char* expected;  // fragment of the error
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};
class BadStoreFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStoreFileTest, IsReportedByNameAndLeftByteForByte) {
  const BadFile& c = GetParam();
  const std::string path = file("progress.db");
  {
    std::ofstream out(path, std::ios::binary);
    out << c.content;
  }
  const std::string before = bytes(path);
  auto opened = rk::SqliteStore::open(path);
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find(c.expected), std::string::npos) << opened.error;
  EXPECT_EQ(bytes(path), before);
  EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "progress.db") << "no side files";
}

std::string headerThenGarbage() {
  std::string s = "SQLite format 3";
  s.push_back('\0');
  s += std::string(200, '\x7f');
  return s;
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreFileTest,
                         ::testing::Values(BadFile{"text", "cash=1000\n", "not a valid store"},
                                           BadFile{"truncated_header", headerThenGarbage(),
                                                   "not a valid store"}),
                         [](const auto& param) { return std::string(param.param.name); });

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
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(rk::SqliteStore::defaultPath(), "/tmp/xdg-test/rickshaw/progress.db");
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
