#include "platform/Engine.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/RoutineRunner.h"
#include "engine/SettingsFile.h"
#include "engine/StepScheduler.h"

namespace rk {

void registerEngineTypes();

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      device_(config.urlOpener),
      store_(config.store),
      steps_(std::make_unique<StepScheduler>()),
      routines_(std::make_unique<RoutineRunner>(time_)) {
  if (!store_) {
    std::fprintf(stderr, "fatal: the engine was started without a progress store\n");
    std::abort();
  }
  time_.fixedStep_ = config.fixedStep;
  for (const auto& [key, value] : startingSettings()) settings_.set(key, value);
  registerEngineTypes();
}

Engine::~Engine() {
  // Routine frames first: they may hold references into behaviours.
  routines_.reset();
  roots_.clear();
}

std::shared_ptr<Material> Engine::sharedMaterial(const std::string& name,
                                                 const Material& declared) {
  auto& slot = materials_[name];
  if (!slot) slot = std::make_shared<Material>(declared);
  return slot;
}

void Engine::setInputListener(InputListener* listener) {
  inputListener_ = listener;
  device_.listener_ = listener;
}

std::size_t Engine::pendingSteps() const {
  return steps_->pending();
}
std::size_t Engine::runningRoutines() const {
  return routines_->count();
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  o.parent_ = parent;
  o.transform_.setParent(parent ? &parent->transform_ : nullptr);
  o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (parent)
    parent->children_.push_back(std::move(owned));
  else
    roots_.push_back(std::move(owned));
  return o;
}

void Engine::adoptRoot(std::unique_ptr<SceneObject> o) {
  roots_.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Engine::releaseRoot(SceneObject& o) {
  compactRoots();
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &o) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return {};
}

// The children as they are now: a hook may reparent, add or destroy children during a walk.
static std::vector<Ref<SceneObject>> childHandles(const SceneObject& o) {
  std::vector<Ref<SceneObject>> out;
  out.reserve(o.children().size());
  for (const auto& c : o.children()) out.push_back(Ref<SceneObject>(c.get()));
  return out;
}

// A walk over a snapshot of each child list; a child that left the subtree meanwhile is skipped,
// so a sibling after it is still visited.
template <class Fn>
static void forEachInTree(SceneObject& o, const Fn& fn) {
  fn(o);
  for (auto& child : childHandles(o))
    if (child && child->parent().get() == &o) forEachInTree(*child, fn);
}

// A walk that runs no hooks, so that nothing can change the tree under it.
template <class Fn>
static void walkTree(SceneObject& o, const Fn& fn) {
  fn(o);
  for (const auto& child : o.children()) walkTree(*child, fn);
}

void Engine::destroy(Ref<SceneObject> object) {
  SceneObject* o = object.get();
  if (!o || o->destroyRequested_) return;
  walkTree(*o, [this](SceneObject& each) {
    each.destroyRequested_ = true;
    if (each.watched_) objectChanged(each);
    if (!each.behaviours_) return;
    routines_->stopAllOn(each);
    for (auto& c : each.components_)
      if (auto* b = c->asBehaviour()) {
        b->cancelInvoke();
        b->refreshHooks();
      }
  });
  destroyQueue_.push_back(object);
}

void Engine::destroy(Ref<Component> component) {
  Component* c = component.get();
  if (!c) return;
  if (auto* b = c->asBehaviour()) {
    b->cancelInvoke();
    routines_->stopAll(*b);
  }
  componentDestroyQueue_.push_back(component);
}

void Engine::keepAcrossLoads(SceneObject& object) {
  if (object.parent_) object.setParent(nullptr);
  object.keepAcrossLoads_ = true;
}

void Engine::tagChanged(SceneObject& o, const std::string& oldTag) {
  if (auto it = tagIndex_.find(oldTag); it != tagIndex_.end()) std::erase(it->second, &o);
  if (o.tag_.empty()) return;
  auto& list = tagListMade(o.tag_);
  auto pos = std::lower_bound(list.begin(), list.end(), &o, [](SceneObject* a, SceneObject* b) {
    return a->serial() < b->serial();
  });
  list.insert(pos, &o);
}

const std::vector<SceneObject*>* Engine::tagList(std::string_view tag) const {
  const auto it = tagIndex_.find(tag);
  return it == tagIndex_.end() ? nullptr : &it->second;
}

std::vector<SceneObject*>& Engine::tagListMade(std::string_view tag) {
  if (auto it = tagIndex_.find(tag); it != tagIndex_.end()) return it->second;
  return tagIndex_.try_emplace(std::string(tag)).first->second;
}

const std::vector<SceneObject*>& Engine::taggedObjects(std::string_view tag) {
  return tagListMade(tag);
}

Ref<SceneObject> Engine::findWithTag(std::string_view tag) const {
  if (const auto* list = tagList(tag))
    for (SceneObject* o : *list)
      if (o->activeInHierarchy_) return Ref<SceneObject>(o);
  return {};
}

std::vector<Ref<SceneObject>> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Ref<SceneObject>> out;
  findAllWithTag(tag, out);
  return out;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<Ref<SceneObject>>& out) const {
  out.clear();
  if (const auto* list = tagList(tag)) {
    out.reserve(list->size());
    for (SceneObject* o : *list)
      if (o->activeInHierarchy_) out.push_back(Ref<SceneObject>(o));
  }
}

Ref<SceneObject> Engine::findByPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_)
    if (r && r->name() == first)
      return slash == std::string_view::npos ? Ref<SceneObject>(r.get())
                                             : r->find(path.substr(slash + 1));
  return {};
}

// ---------------------------------------------------------------- hooks

namespace {
constexpr unsigned kHookBits[3] = {kHookPhysicsStep, kHookFrame, kHookRedraw};
// From this many behaviours on, a hook pass waits on memory and fetches ahead (see runHook).
constexpr std::size_t kManyBehaviours = 2048;
}  // namespace

void Engine::registerBehaviour(Behaviour& b) {
  const unsigned hooks = b.type().frameHooks;
  for (std::size_t h = 0; h < 3; ++h)
    if (hooks & kHookBits[h]) {
      b.hookSlots_[h] = static_cast<std::uint32_t>(hookLists_[h].size());
      hookLists_[h].push_back(&b);
      if (h == 0) physicsStepRuns_.push_back(b.type().physicsStepRun);
    }
}

void Engine::unlistBehaviour(Behaviour& b) {
  for (std::size_t h = 0; h < 3; ++h)
    if (b.hookSlots_[h] != Behaviour::kUnlisted) {
      hookLists_[h][b.hookSlots_[h]] = nullptr;
      hookListHoles_ = true;
    }
}

void Engine::compactHookLists() {
  if (!hookListHoles_) return;
  hookListHoles_ = false;
  for (std::size_t h = 0; h < 3; ++h) {
    auto& list = hookLists_[h];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      if (h == 0) physicsStepRuns_[kept] = physicsStepRuns_[i];
      list[kept] = list[i];
      list[kept]->hookSlots_[h] = static_cast<std::uint32_t>(kept);
      ++kept;
    }
    list.resize(kept);
    if (h == 0) physicsStepRuns_.resize(kept);
  }
}

void Engine::addComponentListener(ComponentListener* listener) {
  componentListeners_.push_back(listener);
  compactRoots();
  for (const auto& root : roots_)
    forEachInTree(*root, [&](SceneObject& o) {
      for (const auto& c : o.components()) listener->componentAdded(*c);
    });
}
void Engine::removeComponentListener(ComponentListener* listener) {
  std::erase(componentListeners_, listener);
}
void Engine::componentAttached(Component& c) {
  for (ComponentListener* l : componentListeners_) l->componentAdded(c);
}

void Engine::watchChanges(SceneObject& object) {
  keepChanges_ = true;
  for (SceneObject* o = &object; o && !o->watched_; o = o->parent_)
    o->watched_ = o->transform_.watched_ = true;
}

void Engine::stopWatchingChanges() {
  keepChanges_ = false;
  changedObjects_.clear();
  destroyedComponents_.clear();
  changeGaps_ = false;
  ++changeRound_;
}

void Engine::listChangeGrowing(SceneObject& o) {
  changedObjects_.reserve(std::max<std::size_t>(16, 2 * changedObjects_.size()));
  objectChanged(o);
}

// Handed over whole: the two lists swap their storage, and a new round leaves every object
// unlisted at once.
void Engine::takeChanges(std::vector<SceneObject*>& objects, std::vector<ObjectId>& destroyed) {
  objects.swap(changedObjects_);
  if (changeGaps_) std::erase(objects, nullptr);
  changeGaps_ = false;
  ++changeRound_;
  changedObjects_.clear();
  destroyed.swap(destroyedComponents_);
  destroyedComponents_.clear();
}

void Engine::queueStart(Behaviour& b) {
  if (b.started_ || b.startQueued_) return;
  b.startQueued_ = true;
  startQueue_.push_back(Ref<Behaviour>(b));
}

void Engine::objectActivated(SceneObject& o) {
  if (o.destroyRequested_ || !o.behaviours_) return;
  // By index: a hook may add components to its own object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    auto* b = o.components_[i]->asBehaviour();
    if (!b) continue;
    if (!b->created_) {
      b->created_ = true;
      b->onCreate();
    }
    if (b->enabled() && o.activeInHierarchy_ && !b->shown_ && !o.destroyRequested_) {
      b->shown_ = true;
      b->onShow();
      queueStart(*b);
    }
  }
}

void Engine::objectDeactivated(SceneObject& o) {
  if (!o.behaviours_) return;
  routines_->stopAllOn(o);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    auto* b = o.components_[i]->asBehaviour();
    if (b && b->shown_) {
      b->shown_ = false;
      b->onHide();
    }
  }
}

void Engine::runStartPoint() {
  // Behaviours shown by an onStart are started in the same pass, after it.
  while (!startQueue_.empty()) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(startQueue_);
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      if (!b || b->started_) continue;
      b->startQueued_ = false;
      if (!b->isActiveAndEnabled()) continue;  // queued again when next shown
      b->started_ = true;
      b->refreshHooks();
      b->onStart();
    }
  }
}

template <void (Behaviour::*fn)()>
void Engine::runHook(std::size_t hook) {
  // By index, up to the size at the start: behaviours added during the pass wait for the next one
  // (they have not started anyway), and one destroyed meanwhile reads null.
  const auto& list = hookLists_[hook];
  const std::size_t n = list.size();
  auto run = [&](std::size_t i) {
    Behaviour* b = list[i];
    if (b && b->hooksRun_) (b->*fn)();
  };
  // A short list stays in the cache from frame to frame. With many behaviours a pass waits on
  // memory, so the lines a hook reads (the behaviour, its object's transform) are asked for a
  // few behaviours ahead.
  constexpr std::size_t kBehaviourAhead = 32, kObjectAhead = 16;
  if (n < kManyBehaviours) {
    for (std::size_t i = 0; i < n; ++i) run(i);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kBehaviourAhead < n)
      if (const Behaviour* ahead = list[i + kBehaviourAhead]) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + sizeof(Behaviour));
      }
    if (i + kObjectAhead < n)
      if (const Behaviour* ahead = list[i + kObjectAhead]) {
        // From its version stamp to its watched flag: these may straddle two lines.
        const Transform& t = ahead->object().transform_;
        __builtin_prefetch(&t.version_);
        __builtin_prefetch(&t.watched_);
      }
    run(i);
  }
}

// runHook for the physics step, where a run of behaviours of a type that runs them together (a
// vehicle's wheels, listed one after another) costs one call. By index as there: a run ends at a
// behaviour destroyed meanwhile.
void Engine::runPhysicsStepHooks() {
  const auto& list = hookLists_[0];
  const std::size_t n = list.size();
  if (n >= kManyBehaviours) return runHook<&Behaviour::onPhysicsStep>(0);
  // Read again only after a hook has run (it may have added behaviours): most listed behaviours
  // are hidden, and skipping one is then a load and two tests.
  Behaviour* const* entries = list.data();
  std::size_t i = 0;
  for (;;) {
    Behaviour* const* at = entries + i;
    while (at != entries + n && !(*at && (*at)->hooksRun_)) ++at;
    i = static_cast<std::size_t>(at - entries);
    if (i == n) return;
    if (const PhysicsStepRun run = physicsStepRuns_[i]) {
      std::size_t end = i + 1;
      while (end < n && physicsStepRuns_[end] == run && entries[end]) ++end;
      run(entries + i, end - i);
      i = end;
    } else {
      entries[i++]->onPhysicsStep();
    }
    entries = list.data();
  }
}

void Engine::runPhysicsSteps(double scaledSeconds) {
  time_.physicsDebt_ += scaledSeconds;
  while (time_.physicsDebt_ + 1e-9 >= time_.fixedStep_) {
    time_.physicsDebt_ -= time_.fixedStep_;
    time_.inPhysicsStep_ = true;
    runPhysicsStepHooks();
    runSystems(Phase::FixedStep, time_.fixedStep_);
    time_.inPhysicsStep_ = false;
    runStartPoint();
  }
}

Phase phaseOf(SystemSlot slot) {
  switch (slot) {
    case SystemSlot::Input:
      return Phase::BeforeFrame;
    case SystemSlot::Navigation:
    case SystemSlot::Physics:
      return Phase::FixedStep;
    case SystemSlot::Camera:
    case SystemSlot::Audio:
    case SystemSlot::Render:
      return Phase::AfterFrame;
  }
  return Phase::AfterFrame;
}

void Engine::addSystem(SystemSlot slot, System& system) {
  const auto after = std::upper_bound(systems_.begin(), systems_.end(), slot,
                                      [](SystemSlot s, const auto& e) { return s < e.first; });
  systems_.insert(after, {slot, &system});
}

void Engine::removeSystem(System& system) {
  std::erase_if(systems_, [&](const auto& e) { return e.second == &system; });
}

void Engine::runSystems(Phase phase, double seconds) {
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (phaseOf(systems_[i].first) == phase) systems_[i].second->run(seconds);
}

void Engine::tick(double frameSeconds) {
  device_.beginFrame();
  time_.unscaledDelta_ = static_cast<float>(frameSeconds);
  time_.delta_ = static_cast<float>(frameSeconds * time_.scale_);
  time_.real_ += frameSeconds;
  time_.game_ += frameSeconds * time_.scale_;
  time_.sinceLoad_ += frameSeconds * time_.scale_;
  ++time_.frames_;

  runSystems(Phase::BeforeFrame, frameSeconds * time_.scale_);
  runStartPoint();
  runPhysicsSteps(frameSeconds * time_.scale_);
  runHook<&Behaviour::onFrame>(1);
  steps_->runDue(time_.game_);
  routines_->runDue();
  runHook<&Behaviour::onRedraw>(2);
  runSystems(Phase::AfterFrame, frameSeconds * time_.scale_);
  endOfFrame();
}

// ---------------------------------------------------------------- destruction

void Engine::forgetObject(SceneObject& o) {
  if (o.tag_.empty()) return;
  if (auto it = tagIndex_.find(o.tag_); it != tagIndex_.end()) std::erase(it->second, &o);
}

void Engine::destroyNow(SceneObject& root) {
  // The list of the last destroy is reused: an unload destroys thousands of trees in a row.
  std::vector<Ref<SceneObject>> tree = std::move(destroyTree_);
  tree.clear();
  walkTree(root, [&](SceneObject& o) { tree.push_back(Ref<SceneObject>(o)); });
  for (auto& ref : tree)
    if (ref && ref->activeInHierarchy_) objectDeactivated(*ref);
  for (auto& ref : tree) {
    if (!ref || !ref->behaviours_) continue;
    for (std::size_t i = 0; i < ref->components_.size(); ++i) {
      auto* b = ref->components_[i]->asBehaviour();
      if (b && b->created_) b->onDestroy();
    }
  }
  if (tree.front()) {
    for (auto& ref : tree)
      if (ref) forgetObject(*ref);
    SceneObject& o = *tree.front();
    if (SceneObject* p = o.parent_)
      std::erase_if(p->children_, [&](const auto& c) { return c.get() == &o; });
    else
      dropRoot(o);
  }
  destroyTree_ = std::move(tree);
}

void Engine::dropRoot(SceneObject& o) {
  for (std::size_t i = leadingRootHoles_; i < roots_.size(); ++i) {
    if (roots_[i].get() != &o) continue;
    roots_[i].reset();
    rootHoles_ = true;
    while (leadingRootHoles_ < roots_.size() && !roots_[leadingRootHoles_]) ++leadingRootHoles_;
    return;
  }
}

void Engine::compactRoots() const {
  if (!rootHoles_) return;
  std::erase(roots_, nullptr);
  rootHoles_ = false;
  leadingRootHoles_ = 0;
}

void Engine::destroyComponentNow(Component& c) {
  SceneObject& o = c.object();
  if (auto* b = c.asBehaviour()) {
    if (b->shown_) {
      b->shown_ = false;
      b->onHide();
    }
    if (b->created_) b->onDestroy();
    --o.behaviours_;
  }
  std::erase_if(o.components_, [&](const auto& owned) { return owned.get() == &c; });
}

void Engine::endOfFrame() {
  runDestroys();
  compactHookLists();
  if (pendingLoad_) {
    const int index = *pendingLoad_;
    pendingLoad_.reset();
    performLoad(index);
  }
}

void Engine::runDestroys() {
  // Hooks that run here may ask for more destroys; keep going until none are left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (auto& c : components)
      if (c) destroyComponentNow(*c);
    std::vector<Ref<SceneObject>> objects;
    objects.swap(destroyQueue_);
    for (auto& o : objects)
      if (o) destroyNow(*o);
  }
  compactRoots();
}

// ---------------------------------------------------------------- scenes

bool Engine::loadScene(const std::string& name) {
  const int index = scenes_.indexOf(name);
  if (index < 0) {
    log_.error(
        fmt::format("there is no scene named \"{}\"; the current scene keeps running", name));
    return false;
  }
  pendingLoad_ = index;
  return true;
}

bool Engine::loadScene(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) {
    log_.error(
        fmt::format("there is no scene at position {} (the list has {}); the current scene "
                    "keeps running",
                    index, scenes_.size()));
    return false;
  }
  pendingLoad_ = index;
  return true;
}

bool Engine::start(const std::string& name) {
  const int index = name.empty() ? 0 : scenes_.indexOf(name);
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) {
    log_.error(fmt::format("cannot start: no scene named \"{}\"", name));
    return false;
  }
  performLoad(index);
  return sceneIndex_ == index;
}

void Engine::awakenTree(SceneObject& o) {
  if (!o.activeInHierarchy_ || o.destroyRequested_) return;
  objectActivated(o);
  // On a snapshot: a child's onCreate may move it out (keepAcrossLoads does), and its next
  // sibling must still wake.
  for (auto& child : childHandles(o))
    if (child && child->parent_ == &o) awakenTree(*child);
}

void Engine::performLoad(int index) {
  SceneSource& source = scenes_.source(static_cast<std::size_t>(index));
  std::string error;
  if (!source.prepare(error)) {
    log_.error(fmt::format("scene \"{}\" could not be loaded: {}; the current scene keeps running",
                           scenes_.name(static_cast<std::size_t>(index)), error));
    return;
  }
  std::vector<Ref<SceneObject>> old;
  for (auto& r : roots_)
    if (!r->keepAcrossLoads_) old.push_back(Ref<SceneObject>(r.get()));
  for (auto& o : old) destroy(o);
  // A load asked for by a destroy hook of the old scene waits for the end of the next frame.
  runDestroys();

  sceneIndex_ = index;
  sceneName_ = scenes_.name(static_cast<std::size_t>(index));
  time_.sinceLoad_ = 0;

  std::vector<SceneObject*> survivors;
  for (auto& r : roots_) survivors.push_back(r.get());
  building_ = true;
  source.build(*this);
  building_ = false;
  std::vector<Ref<SceneObject>> fresh;
  for (auto& r : roots_)
    if (std::find(survivors.begin(), survivors.end(), r.get()) == survivors.end())
      fresh.push_back(Ref<SceneObject>(r.get()));
  for (auto& r : fresh)
    if (r) awakenTree(*r);
}

}  // namespace rk
