#pragma once
// Timed steps of behaviours, ordered by due time and then by the order they were scheduled.
// A calendar of sorted runs: the steps scheduled between two passes are sorted once into a run of
// small keys (naming slots of a pool that holds each step's target), and a pass takes the
// earliest head among the runs. Steps repeating at the same interval come out of one pass in
// order, so the next run needs no sorting and a firing costs a few key moves; it allocates
// nothing once the runs have their capacity.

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
  std::size_t pending() const { return pending_; }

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
  struct Run {
    std::vector<Key> keys;  // by due time, then by order scheduled
    std::size_t head = 0;   // the keys before it have been taken
    bool empty() const { return head == keys.size(); }
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static bool earlier(const Key& a, const Key& b);
  bool laterRun(std::uint32_t a, std::uint32_t b) const;
  bool live(const Timed& t) const;
  bool names(const Timed& t, const Behaviour& target, std::string_view step) const;
  void adoptIncoming();
  void mergeRuns();
  void takeHead();
  void release(std::uint32_t slot);

  std::vector<Timed> pool_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Run> runs_;
  std::vector<std::uint32_t> order_;     // live runs, a heap with the earliest head on top
  std::vector<std::uint32_t> freeRuns_;  // emptied runs, kept for their capacity
  std::vector<Key> incoming_;            // scheduled since the last pass
  std::size_t pending_ = 0;
  std::uint64_t seq_ = 0;
  std::uint32_t running_ = kNone;
  bool runningCancelled_ = false;
};

}  // namespace rk
