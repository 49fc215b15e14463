#pragma once
// Timed steps of behaviours, ordered by due time and then by the order they were scheduled.
// A calendar: a binary heap of small keys naming slots of a pool that holds each step's target,
// so a firing moves 24 bytes through the heap and allocates nothing.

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
  struct Key {
    double due;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  struct Timed {
    Ref<Behaviour> target;
    const StepInfo* step;
    double interval;  // 0: once
    std::uint64_t epoch;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static bool later(const Key& a, const Key& b);
  bool live(const Timed& t) const;
  bool names(const Timed& t, const Behaviour& target, std::string_view step) const;
  void push(Key k);
  void release(std::uint32_t slot);

  std::vector<Key> heap_;
  std::vector<Timed> pool_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Key> deferred_;  // kept between frames for its capacity
  std::uint64_t seq_ = 0;
  std::uint32_t running_ = kNone;
  bool runningCancelled_ = false;
};

}  // namespace rk
