#pragma once
// One rider's standings: counts the rider's progress through the course's numbered checkpoints
// and drives its badge, name label and progress marker on the driving screen, and, on the
// player's rider, the reminder to pick up the passenger.

#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rickshaw {

class ShowPosition : public rk::Behaviour {
  RK_COMPONENT(ShowPosition)
 public:
  static constexpr float kBarLength = 345;   // marker x at the last checkpoint
  static constexpr float kMarkerSpeed = 25;  // marker units per second
  static constexpr float kFirstY = 21;       // badge height in first place
  static constexpr float kSecondY = -108;    // badge height in second place
  static constexpr float kBadgeSpeed = 100;  // badge units per second

  std::string Name;                    // "Player" on the player's rider
  int PositionNumber = 0;              // 1 or 2 once ranked
  int PositionCounter = 0;             // number of the checkpoint entered last
  rk::Ref<rk::SceneObject> reference;  // the badge: an image
  std::string green;                   // badge sprite in first place
  std::string red;                     // badge sprite in second place
  rk::Ref<rk::Text> nameTxt;
  rk::Ref<rk::SceneObject> pointer;           // progress marker on the bar
  std::vector<int> totalCollidersCount;       // checkpoints per race level
  rk::Ref<rk::SceneObject> Passengers_Alert;  // the player's rider only

  using Comparer = int (*)(const ShowPosition& a, const ShowPosition& b);
  // Orders riders by descending counter: 1 when a's is smaller, -1 when larger, 0 when equal.
  static Comparer sortPositionDescending();

  // The reminder shows from this checkpoint on, by race level.
  static int reminderThreshold(int raceLevel);
  // A checkpoint's number from its object name; none when the name is not a whole number.
  static std::optional<int> checkpointNumber(const std::string& name);

  void onTriggerEnter(rk::Collider& other) override;
  void onFrame() override;

 private:
  void moveMarker(float seconds);
  void moveBadge(const std::string& sprite, rk::Color colour, float y, float seconds);

  float temp = 0;  // the marker's target x
};

}  // namespace rickshaw
