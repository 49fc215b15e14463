#include "engine/StepScheduler.h"

#include <algorithm>

namespace rk {
namespace {
// Frame times add up in floating point; a step due "exactly now" must not slip a frame.
constexpr double kDueSlack = 1e-9;
}  // namespace

bool StepScheduler::later(const Key& a, const Key& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void StepScheduler::push(Key k) {
  heap_.push_back(k);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void StepScheduler::release(std::uint32_t slot) {
  pool_[slot].target.reset();
  freeSlots_.push_back(slot);
}

void StepScheduler::schedule(Behaviour& target, const StepInfo& step, double due, double interval) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(pool_.size());
    pool_.emplace_back();
  }
  pool_[slot] = {Ref<Behaviour>(target), &step, interval, target.stepEpoch()};
  push({due, seq_++, slot});
}

bool StepScheduler::live(const Timed& t) const {
  const Behaviour* b = t.target.get();
  return b && b->stepEpoch() == t.epoch;
}

bool StepScheduler::names(const Timed& t, const Behaviour& target, std::string_view step) const {
  return t.target.id() == target.id() && t.step->name == step;
}

void StepScheduler::cancel(const Behaviour& target, std::string_view step) {
  std::erase_if(heap_, [&](const Key& k) {
    if (!names(pool_[k.slot], target, step)) return false;
    release(k.slot);
    return true;
  });
  std::make_heap(heap_.begin(), heap_.end(), later);
  if (running_ != kNone && names(pool_[running_], target, step)) runningCancelled_ = true;
}

bool StepScheduler::has(const Behaviour& target, std::string_view step) const {
  return std::any_of(heap_.begin(), heap_.end(), [&](const Key& k) {
    const Timed& t = pool_[k.slot];
    return live(t) && names(t, target, step);
  });
}

void StepScheduler::runDue(double now) {
  const std::uint64_t limit = seq_;
  deferred_.clear();
  while (!heap_.empty() && heap_.front().due <= now + kDueSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Key k = heap_.back();
    heap_.pop_back();
    if (!live(pool_[k.slot])) {
      release(k.slot);
      continue;
    }
    if (k.seq >= limit) {  // scheduled during this pass: next frame at the earliest
      deferred_.push_back(k);
      continue;
    }
    running_ = k.slot;
    runningCancelled_ = false;
    // The step may schedule more and so move the pool: read the slot again afterwards.
    const Timed& firing = pool_[k.slot];
    firing.step->call(*firing.target.get(), 0);
    running_ = kNone;
    const Timed& after = pool_[k.slot];
    if (after.interval > 0 && !runningCancelled_ && live(after)) {
      k.due += after.interval;
      k.seq = seq_++;
      deferred_.push_back(k);
    } else {
      release(k.slot);
    }
  }
  for (const Key& k : deferred_) push(k);
}

}  // namespace rk
