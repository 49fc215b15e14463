#include "engine/StepScheduler.h"

#include <algorithm>

namespace rk {
namespace {
// Frame times add up in floating point; a step due "exactly now" must not slip a frame.
constexpr double kDueSlack = 1e-9;
}  // namespace

bool StepScheduler::later(const Entry& a, const Entry& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void StepScheduler::push(Entry e) {
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void StepScheduler::schedule(Behaviour& target, const StepInfo& step, double due, double interval) {
  push({due, seq_++, Ref<Behaviour>(target), &step, interval, target.stepEpoch()});
}

bool StepScheduler::live(const Entry& e) const {
  const Behaviour* b = e.target.get();
  return b && b->stepEpoch() == e.epoch;
}

void StepScheduler::cancel(const Behaviour& target, std::string_view step) {
  std::erase_if(
      heap_, [&](const Entry& e) { return e.target.id() == target.id() && e.step->name == step; });
  std::make_heap(heap_.begin(), heap_.end(), later);
  if (running_ && running_->target.id() == target.id() && running_->step->name == step)
    runningCancelled_ = true;
}

bool StepScheduler::has(const Behaviour& target, std::string_view step) const {
  return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
    return live(e) && e.target.id() == target.id() && e.step->name == step;
  });
}

void StepScheduler::runDue(double now) {
  const std::uint64_t limit = seq_;
  std::vector<Entry> deferred;
  while (!heap_.empty() && heap_.front().due <= now + kDueSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = heap_.back();
    heap_.pop_back();
    if (!live(e)) continue;
    if (e.seq >= limit) {  // scheduled during this pass: next frame at the earliest
      deferred.push_back(e);
      continue;
    }
    running_ = &e;
    runningCancelled_ = false;
    e.step->call(*e.target.get(), 0);
    running_ = nullptr;
    if (e.interval > 0 && !runningCancelled_ && live(e)) {
      e.due += e.interval;
      e.seq = seq_++;
      deferred.push_back(e);
    }
  }
  for (auto& e : deferred) push(e);
}

}  // namespace rk
