#pragma once
// Timed steps of behaviours, ordered by due time and then by the order they were scheduled.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace rk {

class Log;

class StepScheduler {
 public:
  void schedule(Behaviour& target, const StepInfo& step, double due, double interval);
  // Drops the pending steps of that name, including a repeat of the step running now.
  void cancel(const Behaviour& target, std::string_view step);
  bool has(const Behaviour& target, std::string_view step) const;
  // Runs every step due at `now` that was scheduled before this call.
  void runDue(double now);
  std::size_t pending() const { return heap_.size(); }

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    Ref<Behaviour> target;
    const StepInfo* step;
    double interval;  // 0: once
    std::uint64_t epoch;
  };
  static bool later(const Entry& a, const Entry& b);
  bool live(const Entry& e) const;
  void push(Entry e);

  std::vector<Entry> heap_;
  std::uint64_t seq_ = 0;
  const Entry* running_ = nullptr;
  bool runningCancelled_ = false;
};

}  // namespace rk
