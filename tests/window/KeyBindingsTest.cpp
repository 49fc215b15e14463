// The key bindings file, read headless: a good file, the mistakes a player makes editing it, and
// files that are not files at all. A bad file is reported and the defaults are used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/ScratchFolder.h"
#include "engine/window/KeyBindings.h"

namespace rk::window {
namespace {

namespace fs = std::filesystem;

// Checks what loadKeyBindings returns and reports for one path, keys.json in a scratch folder.
// GoogleTest builds a new fixture for each test, so the file is missing until the test creates
// something there. The folder member is declared before the path because the path is initialised
// from it.
class KeyBindingsTest : public ::testing::Test {
 protected:
  // The temporary stream truncates any earlier text and closes at the end of its statement, so the
  // whole text is on disk before the path is returned.
  fs::path write(const std::string& text) {
    std::ofstream(file) << text;
    return file;
  }
  ScratchFolder folder{"keys-test"};
  fs::path file = folder.path() / "keys.json";
};

TEST_F(KeyBindingsTest, AMissingFileIsWrittenWithTheDefaultsAndReadBackTheSame) {
  const BindingsRead first = loadKeyBindings(file);
  EXPECT_TRUE(first.wroteDefaults);
  EXPECT_TRUE(first.errors.empty());
  const BindingsRead again = loadKeyBindings(file);
  EXPECT_FALSE(again.wroteDefaults);
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(again.bindings, defaultKeyBindings());
}

TEST_F(KeyBindingsTest, AnActionLeftOutKeepsItsDefault) {
  const BindingsRead read = loadKeyBindings(write(R"({"throttle": ["K"]})"));
  EXPECT_TRUE(read.errors.empty());
  // The list in the file replaces the action's default keys and is not added to them.
  EXPECT_EQ(read.bindings.at("throttle"), std::vector<std::string>{"K"});
  EXPECT_EQ(read.bindings.at("brake"), defaultKeyBindings().at("brake"));
}

TEST_F(KeyBindingsTest, ABadFileIsNamedWithItsEntryAndTheDefaultsAreUsed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"throttle\": \"W\"}", "keys.json:/throttle: expected a list of key names"},
      {"{\"throttle\": [\"\"]}", "keys.json:/throttle: expected a list of key names"},
      {"{\"jump\": [\"J\"]}", "keys.json:/jump: unknown action \"jump\""},
      {"[\"W\"]", "keys.json: expected an object of actions and their keys"},
      {"{\"throttle\": [\"W\"", "keys.json: not a JSON file of key bindings"},
  };
  for (const auto& c : cases) {
    const BindingsRead read = loadKeyBindings(write(c.text));
    // ASSERT rather than EXPECT, because errors[0] below needs at least one entry.
    ASSERT_EQ(read.errors.size(), 1u) << c.text;
    // Searched as a substring, so text around the expected part, such as a folder before the file
    // name, does not matter.
    EXPECT_NE(read.errors[0].find(c.error), std::string::npos) << read.errors[0];
    EXPECT_EQ(read.bindings, defaultKeyBindings()) << c.text;
  }
}

TEST_F(KeyBindingsTest, AFifoAFolderOrAHugeFileIsRefusedWithoutWaitingOrReadingOn) {
  // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open would hang
  // here.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  BindingsRead read = loadKeyBindings(file);  // used to wait for a writer that never came
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_NE(read.errors[0].find("is not a regular file"), std::string::npos) << read.errors[0];
  fs::remove(file);

  fs::create_directory(file);
  read = loadKeyBindings(file);
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_NE(read.errors[0].find("cannot be read"), std::string::npos) << read.errors[0];
  // The folder must go first, as an output stream cannot open a directory.
  fs::remove(file);

  // Well-formed JSON of 102,418 bytes: 102,400 letters and 18 around them, so the size is what
  // gets reported, not the syntax.
  write("{\"throttle\": [\"" + std::string(100 * 1024, 'W') + "\"]}");
  read = loadKeyBindings(file);
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_NE(read.errors[0].find("is larger than"), std::string::npos) << read.errors[0];
  EXPECT_EQ(read.bindings, defaultKeyBindings());
}

}  // namespace
}  // namespace rk::window
