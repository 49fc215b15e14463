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
  rk::Engine& engine;
  std::mt19937_64& random;
  double holdSeconds = 0;    // the autopilot stands back (answering late, never tapping)
  double wanderSeconds = 0;  // the player steers at random (off the route, into fail volumes)
  float wanderSteering = 0;  // the wander's steering and throttle
  float wanderThrottle = 0;
  bool restart = false;        // the level is started again from its first frame
  std::string told;            // what was done, for the soak's last events
  bool videosFailing = false;  // the ad network fails every video asked for
};

struct Mistake {
  const char* name;
  std::function<void(MistakeContext&)> make;
};

// Every mistake the soak knows.
const std::vector<Mistake>& mistakes();

// A whole number from `low` to `high`.
int draw(std::mt19937_64& random, int low, int high);
// A number from `low` to `high`.
double drawReal(std::mt19937_64& random, double low, double high);

}  // namespace rickshaw::soak
