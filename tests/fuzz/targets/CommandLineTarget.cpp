// `rickshaw`'s command line, parsed and checked as the game does, without running a command.
#include <iostream>
#include <vector>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzTargets.h"

namespace rk::fuzz {
namespace {

// A command line is a handful of arguments; thousands only make each run slow.
constexpr std::size_t kMostArguments = 64;

}  // namespace

int commandLine(const std::uint8_t* data, std::size_t size) {
  // The help and the parse errors go nowhere.
  static const bool silenced = (std::cout.rdbuf(nullptr), std::cerr.rdbuf(nullptr), true);
  (void)silenced;
  std::vector<std::string> words{"rickshaw"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() <= kMostArguments; ++i) {
    if (data[i] != 0) {
      word += static_cast<char>(data[i]);
      continue;
    }
    words.push_back(word);
    word.clear();
  }
  if (!word.empty() && words.size() <= kMostArguments) words.push_back(word);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  (void)rickshaw::app::runCommandLine(static_cast<int>(words.size()), argv.data(),
                                      rickshaw::app::CommandLineRun::parseOnly);
  return 0;
}

}  // namespace rk::fuzz
