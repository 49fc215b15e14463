#include "engine/nav/NavigationWorld.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <memory>

#include "engine/nav/NavigationBridge.h"
#include "platform/SceneObject.h"

namespace rk {
namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryNodes = 4096;
const float kNearExtents[3] = {2, 4, 2};    // metres searched around a point for the mesh
const float kFarExtents[3] = {20, 50, 20};  // for a destination well off the mesh
constexpr float kOnMesh =
    1;  // metres: a destination farther than this from the mesh is not reached

bool inScene(const Component& c) {
  return c.enabled() && c.object().activeInHierarchy() && !c.object().destroyRequested();
}

bool walkable(const Collider& c) {
  return !c.isTrigger && c.enabled() && c.object().activeInHierarchy() &&
         !c.object().destroyRequested() && !c.object().getComponentInParent<Rigidbody>();
}

float pathLength(Vec3 from, const std::vector<Vec3>& corners) {
  float total = 0;
  for (Vec3 c : corners) {
    total += distance(from, c);
    from = c;
  }
  return total;
}

// The slot of the rotation that looks along `forward` (of length 1), kept from the last few worked
// out (by the first slot with its bits). The kept directions differ from each other, so the first
// match is the only one.
[[gnu::noinline]] std::size_t keepRotationFor(NavigationWorld::Facing& f, lanes::F4 forward) {
  constexpr std::size_t kKept = NavigationWorld::Facing::kKept;
  const std::size_t slot = f.oldest;
  f.oldest = (slot + 1) % kKept;
  f.forward[slot] = f.matched = forward;
  f.rotation[slot] = lookRotationOfUnit(lanes::vec3(forward));
  f.handed = kKept;
  for (std::size_t i = 0; i < kKept; ++i) {
    f.same[i] = i;
    for (std::size_t j = 0; j < i && f.same[i] == i; ++j)
      if (lanes::sameBits(f.rotation[j], f.rotation[i])) f.same[i] = f.same[j];
    if (f.handed == kKept && lanes::sameBits(f.rotation[i], f.turned)) f.handed = f.same[i];
  }
  return f.found = f.same[slot];
}

std::size_t slotFor(NavigationWorld::Facing& f, lanes::F4 forward) {
  if (lanes::sameBits(forward, f.matched)) return f.found;
  for (std::size_t i = 0; i < f.forward.size(); ++i)
    if (lanes::sameBits(forward, f.forward[i])) {
      f.matched = forward;
      return f.found = f.same[i];
    }
  return keepRotationFor(f, forward);
}

[[gnu::noinline]] void turn(Transform& t, std::size_t slot, NavigationWorld::Facing& last) {
  t.setRotation(last.rotation[slot]);
  last.turned = last.rotation[slot];
}

constexpr std::size_t kStill = NavigationWorld::Facing::kKept + 1;  // no way to face

// The slot of the rotation that looks along `direction` across the ground, as lookRotation would;
// kStill for a direction too short to tell.
inline std::size_t facingFor(lanes::F4 direction, NavigationWorld::Facing& last) {
  direction = lanes::flat(direction);
  const float length = lanes::length(direction);
  if (!(length > 1e-4f)) return kStill;
  // glm::normalize, with the length already worked out.
  return slotFor(last, direction * (1.0f / length));
}

// Turns to the slot's rotation. `untouched`: nothing but this world has moved the transform since
// the last turn. True: the transform's version after this move is to be kept as the facing's.
inline bool turnTo(Transform& t, std::size_t slot, NavigationWorld::Facing& last, bool untouched) {
  if (slot == kStill) return untouched;
  // Already facing so: the move just made has stamped the change.
  if (untouched && slot == last.handed) return true;
  if (!untouched || !sameBits(last.rotation[slot], last.turned)) turn(t, slot, last);
  last.handed = slot;
  return true;
}

float horizontalDistance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

NavigationWorld::NavigationWorld(Engine& engine, NavMeshSettings settings)
    : engine_(engine), settings_(settings), query_(nullptr, &dtFreeNavMeshQuery) {
  engine_.addComponentListener(this);  // also hears of what the scene holds already
  meshWanted_ = !surfaces_.empty();
}

NavigationWorld::~NavigationWorld() {
  engine_.removeComponentListener(this);
}

void NavigationWorld::componentAdded(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) {
    surfaces_.push_back(Ref<Collider>(c));
    // The mesh is the scene's: colliders that appear later in play do not rebuild it.
    if (engine_.isBuildingScene()) meshWanted_ = true;
  } else if (auto* a = dynamic_cast<NavAgent*>(&component)) {
    Walker w;
    w.agent = Ref<NavAgent>(a);
    walkers_.push_back(std::move(w));
  } else if (auto* m = dynamic_cast<PathMover*>(&component)) {
    Mover mover;
    mover.mover = Ref<PathMover>(m);
    mover.transform = &m->transform();
    movers_.push_back(std::move(mover));
  }
}

void NavigationWorld::rebuildMesh() {
  std::erase_if(surfaces_, [](const Ref<Collider>& c) { return !c; });
  NavMeshBuilder builder;
  for (auto& ref : surfaces_)
    if (walkable(*ref)) builder.add(*ref, settings_);
  query_.reset();
  mesh_.reset();
  if (!builder.empty()) {
    std::string error;
    mesh_ = builder.build(settings_, error);
    if (!mesh_ && !walkers_.empty())  // scenes without walkers may well have nothing to walk on
      engine_.log().error(fmt::format("scene \"{}\": no navigation mesh, so walkers stay put: {}",
                                      engine_.sceneName(), error));
  }
  if (mesh_) {
    query_.reset(dtAllocNavMeshQuery());
    query_->init(mesh_.get(), kMaxQueryNodes);
  }
  for (auto& w : walkers_) w.planned = false;
}

void NavigationWorld::step(float seconds) {
  if (meshWanted_) {
    meshWanted_ = false;
    rebuildMesh();
  }
  // Most walkers are passengers' figures waiting hidden: one look at each tells both whether it
  // is gone and whether it walks.
  bool walkerGone = false;
  for (auto& w : walkers_) {
    NavAgent* found = w.agent.get();
    walkerGone = walkerGone || !found;
    if (!found || !inScene(*found)) continue;
    NavAgent& agent = *found;
    const bool fresh = NavigationBridge::takeNewDestination(agent);
    // A new destination, a new mesh or a behaviour moving the walker: plan again from here.
    if (fresh || (w.planned && agent.transform().version() != w.version) ||
        (!w.planned && w.version != ~std::uint64_t{0}))
      plan(w, agent);
    if (agent.isStopped || !w.planned) continue;
    // Arrived: it stands where it is, with nothing left to go. (Its transform's version is the
    // one kept: a change since would have planned again just now, and planning keeps its own.)
    if (w.corners.empty())
      NavigationBridge::setPath(agent, agent.pathStatus(), 0);
    else
      walk(w, agent, seconds);
  }
  if (walkerGone) std::erase_if(walkers_, [](const Walker& w) { return !w.agent; });
  bool gone = false;
  for (auto& mover : movers_) {
    PathMover* m = mover.mover.get();
    if (!m) [[unlikely]] {
      gone = true;
      continue;
    }
    if (!m->paused && inScene(*m)) moveAlong(*m, mover, seconds);
  }
  if (gone) std::erase_if(movers_, [](const Mover& m) { return !m.mover; });
}

void NavigationWorld::plan(Walker& w, NavAgent& agent) {
  Transform& t = agent.transform();
  w.corners.clear();
  w.planned = true;
  const auto invalid = [&] {
    NavigationBridge::setPath(agent, NavAgent::PathStatus::Invalid, 0);
    w.version = t.version();
  };
  if (!query_) return invalid();
  const Vec3 start = t.position(), goal = agent.destination();
  dtPolyRef startRef = 0, goalRef = 0;
  Vec3 from, to;
  query_->findNearestPoly(&start.x, kNearExtents, &filter_, &startRef, &from.x);
  if (!startRef) return invalid();  // the walker is off the mesh
  query_->findNearestPoly(&goal.x, kNearExtents, &filter_, &goalRef, &to.x);
  if (!goalRef) query_->findNearestPoly(&goal.x, kFarExtents, &filter_, &goalRef, &to.x);
  if (!goalRef) return invalid();

  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus found =
      query_->findPath(startRef, goalRef, &from.x, &to.x, &filter_, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(found) || count == 0) return invalid();
  bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[count - 1] != goalRef;
  if (partial) query_->closestPointOnPoly(polys[count - 1], &to.x, &to.x, nullptr);
  partial = partial || horizontalDistance(goal, to) > kOnMesh;

  float straight[kMaxPathPolys * 3];
  int corners = 0;
  query_->findStraightPath(&from.x, &to.x, polys, count, straight, nullptr, nullptr, &corners,
                           kMaxPathPolys);
  for (int i = 1; i < corners; ++i)
    w.corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
  t.setPosition(from);  // stand on the mesh
  w.version = t.version();
  NavigationBridge::setPath(
      agent, partial ? NavAgent::PathStatus::Partial : NavAgent::PathStatus::Complete,
      pathLength(from, w.corners));
}

std::optional<float> NavigationWorld::meshHeightUnder(Vec3 p) const {
  if (!query_) return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 nearest;
  query_->findNearestPoly(&p.x, kNearExtents, &filter_, &ref, &nearest.x);
  if (!ref || horizontalDistance(p, nearest) > kOnMesh) return std::nullopt;
  return nearest.y;
}

void NavigationWorld::walk(Walker& w, NavAgent& agent, float seconds) {
  Transform& t = agent.transform();
  const bool untouched = t.version() == w.facing.version;
  Vec3 at = t.position();
  float left = std::max(agent.speed, 0.0f) * seconds;
  Vec3 heading{0, 0, 0};
  std::size_t reached = 0;
  while (left > 0 && reached < w.corners.size()) {
    const Vec3 corner = w.corners[reached];
    const float d = distance(at, corner);
    if (d > 0) heading = corner - at;
    if (d <= left) {
      at = corner;
      left -= d;
      ++reached;
    } else {
      at += (corner - at) * (left / d);
      left = 0;
    }
  }
  w.corners.erase(w.corners.begin(), w.corners.begin() + static_cast<std::ptrdiff_t>(reached));
  // The straight line between two corners cuts through a hill: stand on the mesh under the step.
  if (!w.corners.empty()) at.y = meshHeightUnder(at).value_or(at.y);
  if (heading != Vec3(0, 0, 0)) {
    t.setPosition(at);
    if (turnTo(t, facingFor(lanes::load(heading), w.facing), w.facing, untouched))
      w.facing.version = t.version();
  }
  w.version = t.version();
  NavigationBridge::setPath(agent, agent.pathStatus(), pathLength(at, w.corners));
}

void NavigationWorld::refuseSpeed(PathMover& mover) {
  if (!NavigationBridge::warned(mover))
    engine_.log().error(
        fmt::format("the PathMover on '{}' has speed {} m/s; it must be 0 or more, so it stays put",
                    mover.object().path(), mover.speed));
  NavigationBridge::warned(mover) = true;
}

void NavigationWorld::fetchParents(const Transform& t, Mover::Parents& parents) {
  const Ref<SceneObject> parent = t.object().parent();
  parents.under = bool(parent);
  if (!parent) {
    parents.at = lanes::load(t.position());
    return;
  }
  parents.frame.set(parent->transform().localToWorld(), parent->transform().worldToLocal());
  parents.at = lanes::load(parents.frame.toWorld(t.localPosition()));
}

Vec3 NavigationWorld::walkPast(const std::vector<Vec3>& waypoints, std::size_t& next, Vec3 at,
                               float left) {
  const std::size_t n = waypoints.size();
  // At most one lap per step, so waypoints that all coincide cannot hold it here forever.
  for (std::size_t guard = 0; guard <= n && left > 0; ++guard) {
    const Vec3& target = waypoints[next];
    const float d = distance(at, target);
    if (d <= left) {
      at = target;
      left -= d;
      if (n > 1)
        next = (next + 1) % n;
      else
        break;
    } else {
      at += (target - at) * (left / d);
      left = 0;
    }
  }
  return at;
}

void NavigationWorld::place(Transform& t, Mover::Parents& parents, Vec3 at) {
  const Vec3 local = parents.frame.toLocal(at);
  t.setLocalPosition(local);
  parents.at = lanes::load(parents.frame.toWorld(local));
}

void NavigationWorld::moveAlong(PathMover& mover, Mover& state, float seconds) {
  const float speed = mover.speed;
  if (!(speed >= 0)) [[unlikely]] {  // a mover with no waypoints stays put without a word
    if (!mover.waypoints.empty()) refuseSpeed(mover);
    return;
  }
  std::size_t& next = NavigationBridge::nextWaypoint(mover);
  // next >= size(), without the division that works out the size; with none, it stays put.
  const auto bytes = static_cast<std::size_t>(
      reinterpret_cast<const char*>(std::to_address(mover.waypoints.end())) -
      reinterpret_cast<const char*>(mover.waypoints.data()));
  if (next * sizeof(Vec3) >= bytes) [[unlikely]] {
    if (bytes == 0) return;
    next = 0;
  }
  const lanes::F4 ahead = lanes::load(mover.waypoints[next]);
  Transform& t = *state.transform;
  const std::uint64_t version = t.version();
  const bool untouched = version == state.facing.version;
  // Traffic and pedestrians walk under groups that stay put: the matrices that read and place
  // their world position are fetched again only once something has moved the mover or above it.
  auto& parents = state.parents;
  if (version != parents.since) fetchParents(t, parents);
  lanes::F4 at = parents.at;
  const float left = speed * seconds;
  lanes::F4 target = ahead;
  // Mostly a step ends short of the waypoint it heads for.
  if (left > 0) {
    const lanes::F4 toward = target - at;
    const float d = lanes::length(toward);
    if (d <= left) {
      at = lanes::load(walkPast(mover.waypoints, next, lanes::vec3(at), left));
      target = lanes::load(mover.waypoints[next]);
    } else {
      at += toward * (left / d);
    }
  }
  if (!parents.under) {
    parents.at = at;
    t.setPosition(lanes::vec3(at));
  } else if (parents.frame.keeps(at)) {
    const lanes::F4 placed = at + 0.0f;
    parents.at = placed;
    t.setLocalPosition(lanes::vec3(placed));
  } else {
    place(t, parents, lanes::vec3(at));
  }
  const bool faced =
      mover.faceTravel && turnTo(t, facingFor(target - at, state.facing), state.facing, untouched);
  parents.since = t.ownVersion();  // our move is the newest change along the chain
  if (faced) state.facing.version = parents.since;
}

}  // namespace rk
