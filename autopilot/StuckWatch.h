#pragma once
// Notices when the rickshaw pushes forward without moving (nose against a wall, wedged on a kerb)
// and tells the autopilot to back off for a while before it tries again.

namespace rickshaw::autopilot {

class StuckWatch {
 public:
  StuckWatch(double stuckSeconds, double reverseSeconds)
      : stuckSeconds_(stuckSeconds), reverseSeconds_(reverseSeconds) {}

  // One moment of driving: whether the autopilot wanted to go forward and how fast it goes.
  // Returns whether it should be reversing now.
  bool update(double seconds, bool pushing, float speedKmh);
  bool reversing() const { return reverseLeft_ > 0; }
  int recoveries() const { return recoveries_; }
  void reset() { pushed_ = reverseLeft_ = 0; }

 private:
  double stuckSeconds_;
  double reverseSeconds_;
  double pushed_ = 0;       // seconds of pushing without moving
  double reverseLeft_ = 0;  // seconds of backing off still to go
  int recoveries_ = 0;
};

}  // namespace rickshaw::autopilot
