/*
 * Runs coroutines on behalf of behaviours and resumes each when its wait is over. start() runs a
 * routine up to its first wait, resume() records what it waits for, and runDue() then continues
 * those that are due. Stopping only finishes an entry; runDue() removes it from the list at the
 * end of its pass, so entries_ can be walked while routines start and stop one another.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace rk {
namespace {
// Summed frame times can fall just short of a due time; without slack the routine would wait one
// frame more.
constexpr double kDueSlack = 1e-9;
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e->frame) e->frame.destroy();
}

RoutineHandle RoutineRunner::start(Behaviour& owner, Routine routine) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = Ref<Behaviour>(owner);
  entry->frame = routine.release();
  // Each entry has its own heap allocation, so this reference survives entries_ growing when the
  // routine starts others.
  Entry& e = *entry;
  entries_.push_back(std::move(entry));  // before running, so the routine can be stopped at once
  resume(e);
  return {e.id};
}

void RoutineRunner::resume(Entry& e) {
  // While this is set, finish() must not destroy the frame, since its code is still running.
  e.resuming = true;
  e.frame.resume();
  e.resuming = false;
  // Covers both a routine that ran to its end and one stopped during this resume, whose frame can
  // go now that it has suspended.
  if (e.finished || e.frame.done()) {
    finish(e);
    return;
  }
  const Wait w = e.frame.promise().wait;
  e.clock = w.clock;
  switch (w.clock) {
    case WaitClock::Frame:
      // Waiting in frame 10 sets 11, so a second runDue() in the same frame wouldn't resume it.
      e.resumeFrame = time_.frameCount() + 1;
      break;
    case WaitClock::Game:
      e.due = time_.gameTime() + w.seconds;
      break;
    case WaitClock::Real:
      e.due = time_.realTime() + w.seconds;
      break;
  }
}

// A routine stopped while it runs is only marked; its frame goes once it has suspended.
void RoutineRunner::finish(Entry& e) {
  e.finished = true;
  if (e.resuming || !e.frame) return;
  e.frame.destroy();
  e.frame = {};
}

bool RoutineRunner::due(const Entry& e) const {
  switch (e.clock) {
    case WaitClock::Frame:
      return time_.frameCount() >= e.resumeFrame;
    case WaitClock::Game:
      return time_.gameTime() + kDueSlack >= e.due;
    case WaitClock::Real:
      return time_.realTime() + kDueSlack >= e.due;
  }
  return false;
}

void RoutineRunner::stop(RoutineHandle handle) {
  for (auto& e : entries_)
    if (e->id == handle.id && !e->finished) finish(*e);
}

void RoutineRunner::stopAll(const Behaviour& owner) {
  for (auto& e : entries_)
    if (!e->finished && e->owner.id() == owner.id()) finish(*e);
}

void RoutineRunner::stopAllOn(const SceneObject& object) {
  for (auto& e : entries_) {
    if (e->finished) continue;
    const Behaviour* b = e->owner.get();
    // Entries whose owner is already gone are finished too, whichever object they belonged to.
    if (!b || &b->object() == &object) finish(*e);
  }
}

bool RoutineRunner::running(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->id == handle.id && !e->finished; });
}

std::size_t RoutineRunner::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

void RoutineRunner::runDue() {
  // Routines started during this pass have already run to their first wait; they are not
  // resumed again until a later frame.
  const std::size_t n = entries_.size();
  // Goes by index because a resumed routine may start others, and growing entries_ would
  // invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished) continue;
    if (!e.owner) {
      finish(e);
      continue;
    }
    if (due(e)) resume(e);
  }
  // An entry still being resumed is kept even when finished, as resume() has yet to use it and
  // destroy its frame.
  std::erase_if(entries_, [](const auto& e) { return e->finished && !e->resuming; });
}

}  // namespace rk
