#pragma once
// What drives the engine's frames: the headless runner with a fixed frame time, or a window's
// real-time clock. Both run the same engine frame (Engine::tick).

namespace rk {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Runs one engine frame now.
  virtual void frame() = 0;
};

}  // namespace rk
