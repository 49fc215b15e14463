#pragma once
// The calls a part of the platform took from the game, by name and in the order they came, for
// tests and scenarios to read ("request rewardedVideo", "openUrl https://…", "quit"). A long run
// keeps its memory: past kMax calls the oldest give way.

#include <cstddef>
#include <deque>
#include <string>

namespace rk {

class CallLog {
 public:
  static constexpr std::size_t kMax = 4096;

  void record(std::string call) {
    if (calls_.size() >= kMax) calls_.pop_front();
    calls_.push_back(std::move(call));
  }
  const std::deque<std::string>& calls() const { return calls_; }

 private:
  std::deque<std::string> calls_;
};

}  // namespace rk
