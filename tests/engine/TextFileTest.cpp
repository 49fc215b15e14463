// Files a user names: only regular files are read, never more than the cap, one line at a time
// where asked; and what is printed from them cannot drive a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/TextFile.h"
#include "engine/scene/JsonFile.h"

namespace {

namespace fs = std::filesystem;

struct BadFile {
  const char* name;
  std::string path;  // relative to the test's folder unless absolute
  const char* why;
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rk-textfile-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::create_directories(dir / "folder");
    ::mkfifo((dir / "fifo").c_str(), 0600);  // no writer: opening it to read would wait forever
    std::ofstream(dir / "big.json") << std::string(5000, ' ') << "{}";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(BadFileTest, IsRefusedAtOnceWithTheReason) {
  const std::string path = (dir / GetParam().path).string();
  std::string why;
  EXPECT_FALSE(rk::readTextFile(path, why, 4096));
  EXPECT_EQ(why, GetParam().why);
  if (GetParam().path == std::string("big.json")) return;  // their cap is 64 MiB
  // The scene, scenario and settings readers say the same.
  const auto json = rk::scene::readJson(path, rk::scene::diskReader());
  ASSERT_TRUE(json.error);
  EXPECT_NE(json.error->toString().find(path + ": cannot read the file: "), std::string::npos)
      << json.error->toString();
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadFileTest,
    ::testing::Values(
        BadFile{"folder", "folder", "is a folder, not a file"},
        BadFile{"fifo", "fifo", "is not a regular file (a pipe, a device or a socket)"},
        BadFile{"endless_device", "/dev/zero",
                "is not a regular file (a pipe, a device or a socket)"},
        BadFile{"missing", "no-such.json", "No such file or directory"},
        BadFile{"over_the_cap", "big.json", "is larger than 4 KiB, more than such a file may be"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TextFileTest, LinesOverTheCapArePassedOverWhole) {
  std::string text = std::string(100, 'a') + "\nshort\n" + std::string(40, 'b') + "\nlast";
  std::FILE* in = ::fmemopen(text.data(), text.size(), "r");
  std::string line;
  EXPECT_EQ(rk::readLine(in, line, 50), rk::LineRead::tooLong);
  EXPECT_EQ(rk::readLine(in, line, 50), rk::LineRead::line);
  EXPECT_EQ(line, "short");
  EXPECT_EQ(rk::readLine(in, line, 50), rk::LineRead::line);
  EXPECT_EQ(line, std::string(40, 'b'));
  EXPECT_EQ(rk::readLine(in, line, 50), rk::LineRead::line);
  EXPECT_EQ(line, "last") << "a last line without its newline still counts";
  EXPECT_EQ(rk::readLine(in, line, 50), rk::LineRead::end);
  std::fclose(in);
}

TEST(TextFileTest, ControlCharactersArePrintedEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, ünïcode ok", "plain text, ünïcode ok"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"two\nlines\r", "two\\x0alines\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\x9b2J"},  // the one-character CSI of C1
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(rk::printable(raw), shown);
}

}  // namespace
