#pragma once
// The engine that drives the game's behaviours: the scene tree, time, timed steps, routines,
// scene loading and the device services.
//
// One frame, in this order:
//   1. time advances by the frame time (scaled by the time scale for game time);
//   2. before-frame systems (input: the controls a player's devices set);
//   3. start point: onStart of every behaviour shown since the last start point;
//   4. physics steps (0.02 s of game time each, zero or more): onPhysicsStep, then the fixed-step
//      systems (navigation: path movers and walkers; physics: bodies, vehicles, then trigger and
//      collision events); then another start point;
//   5. onFrame; 6. timed steps that are due; 7. routines whose wait is over; 8. onRedraw;
//   9. after-frame systems (camera: the follow cameras; audio; render: what a renderer draws),
//      which see the frame's state whole and draw bodies Time::physicsStepFraction() of the way
//      from their previous pose to their current one;
//  10. end of frame: requested destroys, then a requested scene load.
// A timed step or a wait fires in the first frame whose clock has reached its due time: one due
// exactly now fires now. A step scheduled during phase 6 fires at the earliest in the next frame.
//
// Where a host attaches: a frame source calls tick() (the headless runner with a fixed frame
// time, a window with the real time since its last frame); input, audio and rendering are
// systems in their slots, installed by the host.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/InputListener.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Settings.h"
#include "platform/Store.h"
#include "platform/Time.h"

namespace rk {

class RoutineRunner;
class StepScheduler;

enum class Phase { BeforeFrame, FixedStep, AfterFrame };

// The slots of the world systems, in the order they run; each belongs to one phase.
enum class SystemSlot { Input, Navigation, Physics, Camera, Audio, Render };
Phase phaseOf(SystemSlot slot);

// A world system the engine runs in its slot: with the fixed step in the fixed-step phase, else
// with the frame's game time (scaled; 0 while paused).
class System {
 public:
  virtual ~System() = default;
  virtual void run(double seconds) = 0;
};

// Told of each component as it is attached to an object, so that a world system can keep its own
// list; a destroyed component shows up as its Ref reading absent.
class ComponentListener {
 public:
  virtual ~ComponentListener() = default;
  virtual void componentAdded(Component& component) = 0;
};

struct EngineConfig {
  double fixedStep = 0.02;
  std::uint64_t seed = 1;
  KeyValueStore* store = nullptr;  // required
  UrlOpener* urlOpener = nullptr;  // optional: addresses are only recorded without one
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Objects
  // A new object at the top of the scene, or under `parent`. Shown at once unless the scene is
  // being built (then it is shown with the rest of the scene).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Destroys at the end of the frame, with its children; its timed steps and routines stop now.
  // Destroying an absent object does nothing.
  void destroy(Ref<SceneObject> object);
  void destroy(Ref<Component> component);
  // Keeps a top-level object (and its children) alive across scene loads.
  void keepAcrossLoads(SceneObject& object);

  Ref<SceneObject> findWithTag(std::string_view tag) const;  // first shown, in creation order
  std::vector<Ref<SceneObject>> findAllWithTag(std::string_view tag) const;
  // The same into `out` (emptied first), for a caller that looks every step.
  void findAllWithTag(std::string_view tag, std::vector<Ref<SceneObject>>& out) const;
  // The engine's own list of the objects that bear `tag`, shown or hidden, in creation order. It
  // stays at the same address for the engine's life and is kept current as tags change and
  // objects are destroyed, so a caller that looks every step searches for it once and reads it
  // without copies; it must not change tags or destroy objects while it walks the list.
  const std::vector<SceneObject*>& taggedObjects(std::string_view tag);
  // By path of names from the top of the scene ("Canvas/gamePlayPanel"); shown or not.
  Ref<SceneObject> findByPath(std::string_view path) const;
  const std::vector<std::unique_ptr<SceneObject>>& roots() const {
    compactRoots();
    return roots_;
  }

  // ---- Scenes
  SceneList& scenes() { return scenes_; }
  // Loads at the end of this frame. An unknown name or index logs an error naming it, returns
  // false, and the current scene keeps running.
  bool loadScene(const std::string& name);
  bool loadScene(int index);
  // Loads scene 0 (or `name`) now; the first frame follows.
  bool start(const std::string& name = {});
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const { return sceneIndex_; }
  bool isBuildingScene() const { return building_; }

  // ---- Frame loop
  void tick(double frameSeconds);
  // Systems of one slot run in the order they were added. A system must be removed before it is
  // destroyed.
  void addSystem(SystemSlot slot, System& system);
  void removeSystem(System& system);
  // The listener hears of every component already in the scene tree at once, then of each one
  // attached later. A listener must be removed before it is destroyed.
  void addComponentListener(ComponentListener* listener);
  void removeComponentListener(ComponentListener* listener);

  // ---- Changes, for a system that keeps its own copy of poses and flags (physics)
  // From now on `object` is reported when it or an object above it moves (the object that moved
  // is the one reported: its subtree moved with it), when it is shown or hidden, marked for
  // destruction or reparented, or when one of its components is switched on or off; the
  // destruction of its components is reported by id.
  void watchChanges(SceneObject& object);
  // Hands over the objects reported since the last call, each once, and the destroyed
  // components; the engine's lists start again empty.
  void takeChanges(std::vector<SceneObject*>& objects, std::vector<ObjectId>& destroyed);
  // Nobody takes the changes any more: they are no longer kept (until the next watchChanges).
  void stopWatchingChanges();

  // ---- Services
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Device& device() { return device_; }
  Settings& settings() { return settings_; }
  KeyValueStore& store() { return *store_; }
  AudioSettings& audio() { return audio_; }
  RenderSettings& renderSettings() { return render_; }
  // The process's material of that name, made from `declared` the first time a scene asks for it.
  // Materials are shared by every scene: a change at run time (a paint chosen in the store) shows
  // on every renderer that uses the material, in the scenes loaded later too.
  std::shared_ptr<Material> sharedMaterial(const std::string& name, const Material& declared);

  // Told of every button pressed and back key given from now on (a recorder); none: nobody.
  void setInputListener(InputListener* listener);
  InputListener* inputListener() const { return inputListener_; }

  // Diagnostics for tests and benchmarks.
  std::size_t pendingSteps() const;
  std::size_t runningRoutines() const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class Behaviour;
  friend class Transform;

  void objectChanged(SceneObject& o);
  void listChangeGrowing(SceneObject& o);  // objectChanged when the list is full
  StepScheduler& steps() { return *steps_; }
  RoutineRunner& routines() { return *routines_; }
  void queueStart(Behaviour& b);
  void componentAttached(Component& c);
  void registerBehaviour(Behaviour& b);
  void unlistBehaviour(Behaviour& b);
  void compactHookLists();
  void objectActivated(SceneObject& o);
  void objectDeactivated(SceneObject& o);
  void tagChanged(SceneObject& o, const std::string& oldTag);
  std::uint64_t nextSerial() { return ++serial_; }
  // Moves a top-level object under the engine's ownership or takes it out of it.
  void adoptRoot(std::unique_ptr<SceneObject> o);
  std::unique_ptr<SceneObject> releaseRoot(SceneObject& o);

  void runStartPoint();
  void runPhysicsSteps(double scaledSeconds);
  void runSystems(Phase phase, double seconds);
  template <void (Behaviour::*fn)()>
  void runHook(std::size_t hook);
  void runPhysicsStepHooks();
  void endOfFrame();
  void runDestroys();
  void destroyNow(SceneObject& o);
  void destroyComponentNow(Component& c);
  void forgetObject(SceneObject& o);
  void dropRoot(SceneObject& o);
  void compactRoots() const;
  void performLoad(int index);
  void awakenTree(SceneObject& o);

  EngineConfig config_;
  InputListener* inputListener_ = nullptr;
  Time time_;
  Random random_;
  Log log_;
  Device device_;
  Settings settings_;
  KeyValueStore* store_;
  AudioSettings audio_;
  RenderSettings render_;
  std::map<std::string, std::shared_ptr<Material>> materials_;
  SceneList scenes_;
  std::vector<std::pair<SystemSlot, System*>> systems_;  // by slot, then in the order added
  std::vector<ComponentListener*> componentListeners_;
  std::vector<SceneObject*> changedObjects_;  // a destroyed one leaves a null
  std::vector<ObjectId> destroyedComponents_;
  bool keepChanges_ = false;
  bool changeGaps_ = false;  // a null in changedObjects_
  // Grows as the changes are handed over: an object whose changeRound_ it is waits in the list.
  std::uint64_t changeRound_ = 1;
  std::unique_ptr<StepScheduler> steps_;
  std::unique_ptr<RoutineRunner> routines_;

  // Per frame hook (physics step, frame, redraw): the behaviours whose type has it, in creation
  // order; a destroyed one leaves a null until the end of the frame.
  std::vector<Behaviour*> hookLists_[3];
  // Beside the physics step's list: each behaviour's type's PhysicsStepRun, or null.
  std::vector<PhysicsStepRun> physicsStepRuns_;
  bool hookListHoles_ = false;
  // A top-level object destroyed leaves a null until the destroys of the frame are done, so that
  // unloading a scene of many roots costs no more than its objects.
  mutable std::vector<std::unique_ptr<SceneObject>> roots_;
  mutable std::size_t leadingRootHoles_ = 0;
  mutable bool rootHoles_ = false;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<SceneObject>> destroyTree_;  // the tree being destroyed, kept for the next
  std::vector<Ref<Component>> componentDestroyQueue_;
  // By name without making a string for the look-up; a tag's list keeps its address as tags are
  // added (taggedObjects).
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view tag) const {
      return std::hash<std::string_view>{}(tag);
    }
  };
  std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> tagIndex_;
  const std::vector<SceneObject*>* tagList(std::string_view tag) const;  // null: none yet
  std::vector<SceneObject*>& tagListMade(std::string_view tag);          // made if none yet
  std::optional<int> pendingLoad_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  bool building_ = false;
  std::uint64_t serial_ = 0;
};

// Inline: every move of a watched object reports here.
inline void Engine::objectChanged(SceneObject& o) {
  if (!keepChanges_ || o.changeRound_ == changeRound_) return;
  if (changedObjects_.size() == changedObjects_.capacity()) return listChangeGrowing(o);
  o.changeRound_ = changeRound_;
  o.changeSlot_ = static_cast<std::uint32_t>(changedObjects_.size());
  changedObjects_.push_back(&o);
}

}  // namespace rk
