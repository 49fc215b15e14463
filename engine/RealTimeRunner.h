#pragma once
// Runs the engine at the pace of a real clock, as a window does: each frame gets the real time
// gathered since the last one. Frames closer together than the shortest frame wait (the time
// keeps gathering); a gap longer than the longest frame (a window dragged, a breakpoint) counts as
// the longest frame only, so the game slows for a moment rather than leaping ahead. The engine's
// own fixed physics steps and the leftover fraction work as in a headless run.

#include <functional>

#include "engine/FrameSource.h"
#include "platform/Engine.h"

namespace rk {

struct RealTimePace {
  double shortestFrame = 1.0 / 1000;  // seconds
  double longestFrame = 0.1;          // seconds
};

class RealTimeRunner final : public FrameSource {
 public:
  // `clock` gives real seconds from any fixed origin, never going back.
  RealTimeRunner(Engine& engine, std::function<double()> clock, RealTimePace pace = {});

  // Runs a frame now, of the time gathered since the last one (the shortest frame when less has
  // gathered: a first frame, say).
  void frame() override;
  // Runs a frame if the shortest frame's worth has gathered; returns whether it did.
  bool frameIfDue();

 private:
  double gathered();

  Engine& engine_;
  std::function<double()> clock_;
  RealTimePace pace_;
  double last_;
};

}  // namespace rk
