#pragma once
// Frame time and the game clock. Game time is real time multiplied by the time scale; at scale 0
// the game clock, timed steps and game-time waits stand still while real time goes on.

namespace rk {

class Time {
 public:
  // Scaled seconds since the last frame; inside a physics step, the fixed step (0.02 s).
  float deltaTime() const { return inPhysicsStep_ ? static_cast<float>(fixedStep_) : delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return scale_; }
  void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
  float fixedDeltaTime() const { return static_cast<float>(fixedStep_); }

  // Game seconds since the current scene was loaded; time at scale 0 does not count.
  double timeSinceLevelLoad() const { return sinceLoad_; }
  // Game seconds since the engine started.
  double gameTime() const { return game_; }
  // Real seconds since the engine started (simulated in the headless runner).
  double realTime() const { return real_; }
  long frameCount() const { return frames_; }
  // How far the game clock has gone past the last physics step, as a fraction of a step (0 to 1).
  // A renderer draws each body this far from its pose before the last step towards its current
  // pose: smooth motion at any display rate, one step behind the simulation.
  float physicsStepFraction() const {
    const double f = physicsDebt_ / fixedStep_;
    return static_cast<float>(f < 0 ? 0 : f > 1 ? 1 : f);
  }

 private:
  friend class Engine;
  float delta_ = 0;
  float unscaledDelta_ = 0;
  float scale_ = 1;
  double fixedStep_ = 0.02;
  double sinceLoad_ = 0;
  double game_ = 0;
  double real_ = 0;
  double physicsDebt_ = 0;  // game time not yet covered by physics steps
  long frames_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace rk
