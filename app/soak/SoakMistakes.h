#pragma once
// The careless player's mistakes the soak makes at random moments, one row each. A mistake acts
// once through the player's own inputs (a tap, the back key, the vehicle's controls, the video it
// is shown) or by taking the level away (a restart); one that lasts holds the autopilot back for
// a while. Add a row to add a mistake.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace rk {
class Engine;
}

namespace rickshaw::soak {

// What a mistake may do to the run, and how long it lasts.
struct MistakeContext {
  MistakeContext(rk::Engine& e, std::mt19937_64& r) : engine(e), random(r) {}
  rk::Engine& engine;
  std::mt19937_64& random;
  double holdSeconds = 0;    // the autopilot stands back (answering late, never tapping)
  double wanderSeconds = 0;  // the player steers at random (off the route, into fail volumes)
  float wanderSteering = 0;  // the wander's steering and throttle
  float wanderThrottle = 0;
  bool restart = false;           // the level is started again from its first frame
  std::string told;               // what was done, for the soak's last events
  std::vector<std::string> taps;  // the objects tapped, by path, for a reproducing scenario
  bool videosFailing = false;     // the ad network fails every video asked for
  bool videoSkipped = false;      // the shown video was skipped
  bool backPressed = false;
};

struct Mistake {
  const char* name;
  std::function<void(MistakeContext&)> make;
};

// Every mistake the soak makes at random moments.
const std::vector<Mistake>& mistakes();

// A moment of the level a mistake is tied to (mid-refill, mid-boarding, mid-video): once the
// moment has lasted a drawn while, the soak sometimes makes one of the moment's mistakes.
struct Moment {
  const char* name;
  std::function<bool(const rk::Engine&)> holds;
};
const std::vector<Moment>& moments();
// What a moment may bring: restarting the level, quitting to the menu.
const std::vector<Mistake>& momentMistakes();

// A whole number from `low` to `high`.
int draw(std::mt19937_64& random, int low, int high);
// A number from `low` to `high`.
double drawReal(std::mt19937_64& random, double low, double high);

}  // namespace rickshaw::soak
