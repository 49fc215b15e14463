#pragma once
// Turns the touching pairs of each physics step into trigger and collision events: a pair that is
// new this step enters, one that was there before stays (triggers only), one that is gone leaves.
// A collider that left the world (disabled, hidden, destroyed) is forgotten without a leave, so
// enabling it again with a body inside enters anew.

#include <cstdint>
#include <vector>

#include "platform/Physics.h"

namespace rk {

struct ContactPair {
  std::uint64_t a = 0, b = 0;  // registration numbers of the two colliders, a < b
  Ref<Collider> colliderA, colliderB;
  bool trigger = false;     // at least one of the two is a trigger
  Vec3 point{0, 0, 0};      // world, a solid contact's first point
  Vec3 normalOnB{0, 0, 0};  // points from B toward A
};

class ContactEvents {
 public:
  enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    Kind kind;
    ContactPair pair;
  };

  // This step's touching pairs, in any order, possibly repeated. Returns the events in a fixed
  // order (by pair), so that a rerun delivers them identically.
  const std::vector<Event>& update(const std::vector<ContactPair>& touching);
  // The collider left the world: its pairs end without a leave.
  void forget(std::uint64_t collider);

  // Calls the hooks of the behaviours on both objects, each with the other collider. An event
  // whose colliders were disabled, hidden or destroyed by an earlier event's hook is dropped.
  void deliver(const std::vector<Event>& events);

 private:
  struct Key {
    std::uint64_t a, b;
    std::size_t at;  // in this step's list
  };
  void sortOnce(const std::vector<ContactPair>& touching);

  std::vector<ContactPair> last_;  // sorted by (a, b)
  std::vector<Event> events_;
  std::vector<Key> lastOrder_;              // the last sorted step's pairs, in the order they came
  std::vector<Key> keys_;                   // and sorted
  std::vector<ContactPair> sorted_;         // this step's, sorted, each pair once
  std::vector<Ref<Behaviour>> behaviours_;  // scratch for deliver, kept for its room
};

}  // namespace rk
