#pragma once
// Owns every running routine and resumes each one when its wait is over.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace rk {

class Time;
class SceneObject;

class RoutineRunner {
 public:
  explicit RoutineRunner(const Time& time) : time_(time) {}
  ~RoutineRunner();

  RoutineHandle start(Behaviour& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Behaviour& owner);
  void stopAllOn(const SceneObject& object);
  bool running(RoutineHandle handle) const;
  void runDue();
  std::size_t count() const;

 private:
  struct Entry {
    std::uint64_t id;
    Ref<Behaviour> owner;
    Routine::Handle frame;
    WaitClock clock = WaitClock::Frame;
    double due = 0;        // for game and real waits
    long resumeFrame = 0;  // for frame waits
    bool resuming = false;
    bool finished = false;
  };
  void resume(Entry& e);
  void finish(Entry& e);
  bool due(const Entry& e) const;

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace rk
