#pragma once
// Runs the engine without a window: a fixed frame time, simulated real time, and helpers to run
// for a while or until something holds. The same seed and inputs give the same run.

#include <functional>

#include "engine/FrameSource.h"
#include "platform/Engine.h"

namespace rk {

class HeadlessRunner final : public FrameSource {
 public:
  explicit HeadlessRunner(Engine& engine, double frameSeconds = 1.0 / 60.0)
      : engine_(engine), frame_(frameSeconds) {}

  void frame() override { engine_.tick(frame_); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  // Runs frames until this much real (unscaled) time has passed.
  void runFor(double realSeconds);
  // Runs frames until `done` holds (checked after each frame) or `maxRealSeconds` have passed.
  // Returns whether it held.
  bool runUntil(const std::function<bool()>& done, double maxRealSeconds);

  double frameSeconds() const { return frame_; }
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
  double frame_;
};

}  // namespace rk
