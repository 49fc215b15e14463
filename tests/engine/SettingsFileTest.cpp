// The user's settings file: written with the defaults on first use, read back, and every mistake
// named with its file, line and key, with none of a bad file used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/SettingsFile.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"

namespace rktest {
namespace {

// Each row gives the key, the comment written above it in the file, its default, whether it must
// be a web address, and the values it may take. An empty list of values leaves the text free, as
// for push.appId.
const std::vector<rk::SettingSpec> kSpecs = {
    {"links.storePage", "The store page.", "", true, {}},
    {"push.permission", "The answer.", "granted", false, {"granted", "denied"}},
    {"push.appId", "The identifier.", "", false, {}},
};

class SettingsFileTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rickshaw-settings-" + std::to_string(::getpid()));
  // SetUp leaves this inner folder missing, so the first-use test also shows that readSettingsFile
  // creates the folders it needs.
  std::filesystem::path file = folder / "rickshaw" / "settings.conf";
  void SetUp() override { std::filesystem::remove_all(folder); }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    // Starting settings outlast the engine they were meant for, so they are emptied here to keep
    // them from reaching the next test.
    rk::setStartingSettings({});
  }
  // The folders come first because an ofstream does not create them. The stream is a temporary,
  // closed at the end of its statement, so the text is in the file before a test reads it.
  void write(const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string text() {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  }
};

TEST_F(SettingsFileTest, FirstUseWritesEveryKeyWithItsMeaningAndDefault) {
  const auto first = rk::readSettingsFile(file, kSpecs);
  EXPECT_TRUE(first.written);
  EXPECT_TRUE(first.errors.empty());
  // A key whose default is empty is written to the file but left out of the values, so only
  // push.permission appears here.
  EXPECT_EQ(first.values, (std::map<std::string, std::string>{{"push.permission", "granted"}}));
  const std::string written = text();
  for (const char* line : {"# The store page.\nlinks.storePage =\n",
                           "# The answer.\npush.permission = granted\n", "push.appId =\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  // The second read parses what the first one wrote, so the comments and empty values must come
  // back as the same settings.
  const auto again = rk::readSettingsFile(file, kSpecs);
  EXPECT_FALSE(again.written);
  EXPECT_EQ(again.values, first.values);
  EXPECT_EQ(text(), written) << "an existing file is never rewritten";
}

TEST_F(SettingsFileTest, AGoodFileSetsItsKeysAndEmptyValuesKeepTheDefaults) {
  // The comment and blank line are skipped, and the spaces around the address are trimmed.
  // push.permission is not in this file and so is not in the values either: an existing file
  // yields only the keys it sets, and defaults are not filled in.
  write("# mine\n\n  links.storePage =  https://example.org/rickshaw  \npush.appId =\n");
  const auto read = rk::readSettingsFile(file, kSpecs);
  EXPECT_TRUE(read.errors.empty());
  EXPECT_EQ(
      read.values,
      (std::map<std::string, std::string>{{"links.storePage", "https://example.org/rickshaw"}}));
}

struct BadSettings {
  const char* name;
  const char* text;
  const char* error;  // after the file name
};

class BadSettingsTest : public SettingsFileTest,
                        public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadSettingsTest, NamesTheLineAndTheKeyAndUsesNoneOfIt) {
  write(std::string("push.appId = abc\n") + GetParam().text);
  const auto read = rk::readSettingsFile(file, kSpecs);
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_EQ(read.errors[0], file.string() + GetParam().error);
  EXPECT_TRUE(read.values.empty());
}

// "links.storepage" differs from the real key only in the case of one letter, so keys are matched
// case by case. The names become part of the test names, which is why they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsTest,
    ::testing::Values(
        BadSettings{"noEquals", "links.storePage https://a\n",
                    ":2: expected \"key = value\", found \"links.storePage https://a\""},
        BadSettings{"unknownKey", "links.storepage = https://a\n",
                    ":2: unknown key \"links.storepage\"; the keys are \"links.storePage\", "
                    "\"push.permission\", \"push.appId\""},
        BadSettings{"notAWebAddress", "links.storePage = file:///etc/passwd\n",
                    ":2: key \"links.storePage\": not a web address (one that starts with https:// "
                    "or http://, without spaces), found \"file:///etc/passwd\""},
        BadSettings{"spaceInAddress", "links.storePage = https://a b\n",
                    ":2: key \"links.storePage\": not a web address (one that starts with https:// "
                    "or http://, without spaces), found \"https://a b\""},
        BadSettings{"notAChoice", "push.permission = maybe\n",
                    ":2: key \"push.permission\": expected one of \"granted\", \"denied\", found "
                    "\"maybe\""},
        BadSettings{"twice", "push.appId = def\n",
                    ":2: key \"push.appId\" is given a second time"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsFileTest, AFolderOrAHugeFileIsNotASettingsFile) {
  // Makes a folder at the path of settings.conf itself.
  std::filesystem::create_directories(file);
  EXPECT_EQ(rk::readSettingsFile(file, kSpecs).errors,
            std::vector<std::string>{file.string() + ": not a regular file"});
  // The folder has to go before write() can create a file under the same name.
  std::filesystem::remove_all(file);
  // 70 * 1024 is 71680 bytes, above the limit of 65536. The text is one long comment line, so only
  // its size can be the reason for the error.
  write(std::string(70 * 1024, '#'));
  EXPECT_EQ(rk::readSettingsFile(file, kSpecs).errors,
            std::vector<std::string>{file.string() + ": larger than 64 KiB; not a settings file"});
}

// Sets an environment variable for the scope, and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SettingsFileTest, TheSettingsReadReachEveryEngineMadeAfterwards) {
  // This must come before the engine is made, as the settings are picked up by engines made
  // afterwards.
  rk::setStartingSettings({{"links.storePage", "https://example.org/rickshaw"}});
  // Declared before the engine, which holds its address, so that it is destroyed after it.
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  EXPECT_EQ(engine.settings().get("links.storePage", ""), "https://example.org/rickshaw");
}

}  // namespace
}  // namespace rktest
