#include "engine/StepScheduler.h"

#include <algorithm>

namespace rk {
namespace {
// Frame times add up in floating point; a step due "exactly now" must not slip a frame.
constexpr double kDueSlack = 1e-9;
// More runs than this are merged into one, so that taking a head stays cheap when many steps
// repeat at different intervals.
constexpr std::size_t kMaxRuns = 32;
}  // namespace

// An index freed before, else a new one at the end of `items`.
template <class Item>
static std::uint32_t reuseOrAdd(std::vector<std::uint32_t>& freed, std::vector<Item>& items) {
  if (freed.empty()) {
    items.emplace_back();
    return static_cast<std::uint32_t>(items.size() - 1);
  }
  const std::uint32_t index = freed.back();
  freed.pop_back();
  return index;
}

bool StepScheduler::earlier(const Key& a, const Key& b) {
  return a.due != b.due ? a.due < b.due : a.seq < b.seq;
}

bool StepScheduler::laterRun(std::uint32_t a, std::uint32_t b) const {
  const Run& ra = runs_[a];
  const Run& rb = runs_[b];
  return earlier(rb.keys[rb.head], ra.keys[ra.head]);
}

void StepScheduler::release(std::uint32_t slot) {
  pool_[slot].target.reset();
  freeSlots_.push_back(slot);
}

void StepScheduler::schedule(Behaviour& target, const StepInfo& step, double due, double interval) {
  const std::uint32_t slot = reuseOrAdd(freeSlots_, pool_);
  pool_[slot] = {Ref<Behaviour>(target), &step, interval, target.stepEpoch()};
  incoming_.push_back({due, seq_++, slot});
  ++pending_;
}

bool StepScheduler::live(const Timed& t) const {
  const Behaviour* b = t.target.get();
  return b && b->stepEpoch() == t.epoch;
}

bool StepScheduler::names(const Timed& t, const Behaviour& target, std::string_view step) const {
  return t.target.id() == target.id() && t.step->name == step;
}

void StepScheduler::cancel(const Behaviour& target, std::string_view step) {
  auto drop = [&](const Key& k) {
    if (!names(pool_[k.slot], target, step)) return false;
    release(k.slot);
    --pending_;
    return true;
  };
  std::erase_if(incoming_, drop);
  for (std::uint32_t r : order_) {
    Run& run = runs_[r];
    run.keys.erase(std::remove_if(run.keys.begin() + static_cast<std::ptrdiff_t>(run.head),
                                  run.keys.end(), drop),
                   run.keys.end());
  }
  std::erase_if(order_, [&](std::uint32_t r) {
    if (!runs_[r].empty()) return false;
    freeRuns_.push_back(r);
    return true;
  });
  std::make_heap(order_.begin(), order_.end(),
                 [this](std::uint32_t a, std::uint32_t b) { return laterRun(a, b); });
  if (running_ != kNone && names(pool_[running_], target, step)) runningCancelled_ = true;
}

bool StepScheduler::has(const Behaviour& target, std::string_view step) const {
  auto named = [&](const Key& k) {
    const Timed& t = pool_[k.slot];
    return live(t) && names(t, target, step);
  };
  if (std::any_of(incoming_.begin(), incoming_.end(), named)) return true;
  return std::any_of(order_.begin(), order_.end(), [&](std::uint32_t r) {
    const Run& run = runs_[r];
    return std::any_of(run.keys.begin() + static_cast<std::ptrdiff_t>(run.head), run.keys.end(),
                       named);
  });
}

// The steps scheduled since the last pass become a run of their own.
void StepScheduler::adoptIncoming() {
  if (incoming_.empty()) return;
  if (!std::is_sorted(incoming_.begin(), incoming_.end(), earlier))
    std::sort(incoming_.begin(), incoming_.end(), earlier);
  const std::uint32_t r = reuseOrAdd(freeRuns_, runs_);
  Run& run = runs_[r];
  run.keys.clear();
  run.keys.swap(incoming_);
  run.head = 0;
  order_.push_back(r);
  std::push_heap(order_.begin(), order_.end(),
                 [this](std::uint32_t a, std::uint32_t b) { return laterRun(a, b); });
  if (order_.size() > kMaxRuns) mergeRuns();
}

void StepScheduler::mergeRuns() {
  std::vector<Key> all;
  all.reserve(pending_);
  for (std::uint32_t r : order_) {
    Run& run = runs_[r];
    all.insert(all.end(), run.keys.begin() + static_cast<std::ptrdiff_t>(run.head), run.keys.end());
    run.keys.clear();
    run.head = 0;
    freeRuns_.push_back(r);
  }
  std::sort(all.begin(), all.end(), earlier);
  const std::uint32_t r = freeRuns_.back();
  freeRuns_.pop_back();
  runs_[r].keys.swap(all);
  order_.assign(1, r);
}

// Takes the earliest key off its run and restores the heap of runs.
void StepScheduler::takeHead() {
  auto later = [this](std::uint32_t a, std::uint32_t b) { return laterRun(a, b); };
  std::pop_heap(order_.begin(), order_.end(), later);
  const std::uint32_t r = order_.back();
  Run& run = runs_[r];
  ++run.head;
  --pending_;
  if (run.empty()) {
    order_.pop_back();
    freeRuns_.push_back(r);
  } else {
    std::push_heap(order_.begin(), order_.end(), later);
  }
}

void StepScheduler::runDue(double now) {
  // Steps scheduled from here on wait in incoming_ until the next pass.
  adoptIncoming();
  while (!order_.empty()) {
    const Run& top = runs_[order_.front()];
    Key k = top.keys[top.head];
    if (k.due > now + kDueSlack) break;
    takeHead();
    if (!live(pool_[k.slot])) {
      release(k.slot);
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
      incoming_.push_back(k);
      ++pending_;
    } else {
      release(k.slot);
    }
  }
}

}  // namespace rk
