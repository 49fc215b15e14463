#pragma once
// Walking figures and waypoint movers. The navigation mesh is built from the scene's static
// colliders at the first step after a scene was built; agents plan their path over it when given
// a destination (or when a behaviour moves them) and walk it at their speed. Path movers glide
// along their looped waypoints. Both move their objects like kinematic bodies, once per physics
// step.

#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/Lanes.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/ParentFrame.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"

namespace rk {

class NavigationWorld final : public ComponentListener, public System {
 public:
  explicit NavigationWorld(Engine& engine, NavMeshSettings settings = {});
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  void step(float seconds);
  void run(double seconds) override { step(static_cast<float>(seconds)); }
  void componentAdded(Component& component) override;

  bool hasMesh() const { return mesh_ != nullptr; }
  // Builds the mesh now from the static colliders shown at this moment.
  void rebuildMesh();

  // The world rotations last faced, by the direction each was worked out for (of length 1): a
  // figure walking a straight line normalises its heading to one of a few neighbouring values,
  // step after step, and faces the same way for each of them, to the bit.
  struct Facing {
    static constexpr std::size_t kKept = 4;
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    std::array<lanes::F4, kKept> forward{
        lanes::F4{kNone, kNone, kNone, 0}, lanes::F4{kNone, kNone, kNone, 0},
        lanes::F4{kNone, kNone, kNone, 0}, lanes::F4{kNone, kNone, kNone, 0}};
    std::array<Quat, kKept> rotation{};
    std::size_t oldest = 0;
    std::size_t found = 0;           // the slot that matched last
    lanes::F4 matched = forward[0];  // its direction
    std::size_t handed = kKept;      // the slot holding `turned`, if one still does
    // The rotation last handed to the transform, and the transform's version right after our
    // last move: while nothing else has moved it, handing it the same rotation again is skipped.
    Quat turned{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
    std::uint64_t version = ~std::uint64_t{0};
  };

 private:
  struct Walker {
    Ref<NavAgent> agent;
    std::vector<Vec3> corners;                  // the path still ahead, ending at its last point
    std::uint64_t version = ~std::uint64_t{0};  // transform version after our last move
    bool planned = false;
    Facing facing;
  };
  struct Mover {
    Ref<PathMover> mover;
    Transform* transform = nullptr;  // its object's, which outlives the mover
    Facing facing;
    // The parents' frame, kept from the transform's version right after our last move: until
    // that changes, nothing above the mover has moved, and it stands where that move put it.
    struct Parents {
      ParentFrame frame;
      bool under = false;  // it has a parent
      std::uint64_t since = ~std::uint64_t{0};
      lanes::F4 at{0, 0, 0, 0};  // the world position the transform reads it at
    } parents;
  };

  void plan(Walker& w, NavAgent& agent);
  // A step along the path still ahead (not empty).
  void walk(Walker& w, NavAgent& agent, float seconds);
  // Height of the mesh right under `p`; none off the mesh.
  std::optional<float> meshHeightUnder(Vec3 p) const;
  // Inlined into the step: the one call, made for every mover at every step.
  [[gnu::always_inline]] inline void moveAlong(PathMover& mover, Mover& state, float seconds);
  // Fetches the parents' frame again and reads where the mover stands in it.
  [[gnu::cold]] static void fetchParents(const Transform& t, Mover::Parents& parents);
  // A move of `left` metres from `at` that reaches the waypoint `next` and goes on past it.
  [[gnu::noinline]] static Vec3 walkPast(const std::vector<Vec3>& waypoints, std::size_t& next,
                                         Vec3 at, float left);
  // Places the mover at `at` under its parents, and keeps where the transform reads it back.
  [[gnu::noinline]] static void place(Transform& t, Mover::Parents& parents, Vec3 at);
  [[gnu::cold]] void refuseSpeed(PathMover& mover);

  Engine& engine_;
  NavMeshSettings settings_;
  NavMeshPtr mesh_;
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
  const dtQueryFilter filter_;  // every area and polygon walkable at the same cost
  bool meshWanted_ = false;
  std::vector<Ref<Collider>> surfaces_;
  std::vector<Walker> walkers_;
  std::vector<Mover> movers_;
};

}  // namespace rk
