/*
 * Plays a scenario on a headless session, one step after another, and stops at the first step that
 * fails. run() fills an in-memory store, launches a session on it and hands each step to
 * perform(); a relaunch replaces the session, pilot and recorder but keeps the store, so saved
 * progress carries over. Facts are all judged by holds(), which also writes what it found, and
 * expect, drive and print share it. Failures go to the error stream with their place in the file,
 * while printed facts and the autopilot's presses go to the output stream.
 */
#include "app/scenario/ScenarioRunner.h"

#include <fmt/format.h>

#include <cmath>

#include "app/scenario/ClassWideFlags.h"
#include "app/scenario/PlayRecorder.h"
#include "app/scenario/ScenarioReader.h"
#include "app/scenario/ScenarioValues.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/Autopilot.h"
#include "engine/AudioSystem.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneError.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"
#include "services/AdsManager.h"
#include "state/menuManager.h"

namespace rickshaw::scenario {

namespace {

constexpr double kSameNumber = 1e-3;  // "is" on numbers: gauges and speeds are not exact

// Every class-wide selection slot back to its state at launch, then the scenario's.
void applySelection(const Scenario& s) {
  // These slots are class-wide and outlive a session, so each one is written whether the scenario
  // names it or not; otherwise a value from an earlier run in the same process would leak into
  // this one. The order must match levelSlotNames().
  int* const slots[] = {&menuManager::levelNum, &menuManager::highwayLevelNum,
                        &menuManager::offroadLevelNum, &menuManager::multiPlayerLevelNum};
  // The order must match flagNames(), as the loop below pairs the two by index.
  bool* const flags[] = {&menuManager::isNext,          &menuManager::freeMode,
                         &menuManager::highwayFreeMode, &menuManager::offroadMode,
                         &menuManager::highwayMode,     &menuManager::multiPlayerMode,
                         &gameplay::isRestart};
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    const auto it = s.levelSlots.find(levelSlotNames()[i]);
    *slots[i] = it == s.levelSlots.end() ? 0 : it->second;
  }
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    const auto it = s.flags.find(flagNames()[i]);
    *flags[i] = it != s.flags.end() && it->second;
  }
}

std::string number(double v) {
  // Adding 0.0 turns a negative zero into a plain one. Six significant digits are kept, so
  // 12.3456789 reads 12.3457.
  return fmt::format("{:.6g}", v + 0.0);  // no "-0"
}

std::string listed(const std::vector<std::string>& names) {
  std::string out = "[";  // built in steps: GCC 12 at -O3 warns falsely on "[" + text
  out += oneOf(names);
  return out += "]";
}

bool isOneOf(const std::string& text, const std::vector<std::string>& texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Whether `wanted` all happened in this order, others between them or not.
bool inOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& names) {
  // The search resumes just past the last match: [a, b] is found in [a, c, b], while [a, a] needs
  // two separate a's. An empty `wanted` always holds.
  auto at = names.begin();
  for (const auto& w : wanted) {
    at = std::find(at, names.end(), w);
    if (at == names.end()) return false;
    ++at;
  }
  return true;
}

std::string numbers(const std::vector<double>& v) {
  std::string out;
  for (double d : v) out += (out.empty() ? "" : ", ") + number(d);
  return "[" + out + "]";
}

// The box of a volume: its object's trigger box, else its first box (a traffic car's trigger box
// is the road ahead of it, not its body).
rk::Ref<rk::BoxCollider> volumeBox(const rk::SceneObject& volume) {
  const auto boxes = volume.getComponents<rk::BoxCollider>();
  for (const auto& box : boxes)
    if (box->isTrigger) return box;
  return boxes.empty() ? rk::Ref<rk::BoxCollider>() : boxes.front();
}

double toleranceOf(const Fact& f) {
  // A negative `within` means the fact gave none. A given 0 is kept and asks for an exact match.
  return f.within >= 0 ? f.within : kSameNumber;
}

bool numberHolds(const Fact& f, double v, std::string& found) {
  // The value is written before the comparison, so messages and print steps have it whatever the
  // outcome. The tolerance applies only to the default case: 0.5004 passes for 0.5, but
  // 29.99999999 fails "at least 30" even though it prints as 30.
  found = number(v);
  switch (f.compare) {
    case Fact::Compare::atLeast:
      return v >= f.number;
    case Fact::Compare::atMost:
      return v <= f.number;
    default:
      return std::abs(v - f.number) <= toleranceOf(f);
  }
}

// The body a fact is about, in words.
std::string bodyWords(const Fact& f) {
  if (!f.tagged.empty()) return "the body tagged " + rk::scene::quoted(f.tagged);
  return f.of.empty() ? "the rickshaw" : "'" + f.of + "'";
}

std::string lookWords(const Fact& f) {
  std::string words = f.look->words;
  if (f.look->ofObject) words += " of '" + f.name + "'";
  if (f.look->parameter) words += " (" + f.parameter + ")";
  return words;
}

// The angle in degrees between two rotations given as Euler degrees; from the turn between them,
// which keeps its precision for nearly equal rotations.
double degreesApart(const std::vector<double>& a, const std::vector<double>& b) {
  const auto quat = [](const std::vector<double>& e) {
    return rk::quatFromEuler(
        {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])});
  };
  // The product is the turn that leads from a to b. Its vector part has the length of the sine of
  // half the angle, and w is the cosine. For yaws of 350 and 10 degrees these are about 0.174 and
  // 0.985, which give 10 degrees and, doubled, 20. The absolute value of w is taken because a
  // quaternion and its negative are the same rotation; it keeps the result between 0 and 180. Both
  // lists must hold three numbers.
  const rk::Quat turn = glm::inverse(quat(a)) * quat(b);
  const double sine = glm::length(rk::Vec3(turn.x, turn.y, turn.z));
  return glm::degrees(2 * std::atan2(sine, std::abs(static_cast<double>(turn.w))));
}

std::string subjectWords(const Fact& f) {
  // The same words open a failure message and a printed line. The switch has no default, so a
  // compiler that warns about unhandled enumerators will point here when a subject is added.
  switch (f.subject) {
    case Fact::Subject::stored:
      return "stored " + rk::scene::quoted(f.name);
    case Fact::Subject::shown:
      return "'" + f.name + "'";
    case Fact::Subject::text:
      return "text of '" + f.name + "'";
    case Fact::Subject::gauge:
      return "the fuel gauge";
    case Fact::Subject::events:
      return "the analytics events";
    case Fact::Subject::inside:
      return bodyWords(f) + " in '" + f.name + "'";
    case Fact::Subject::speed:
      return "the speed of " + bodyWords(f) + " (km/h)";
    case Fact::Subject::position:
      return "the position of " + bodyWords(f);
    case Fact::Subject::look:
      return lookWords(f);
    case Fact::Subject::clips:
      return f.of.empty() ? "the clips started" : "the clips started on '" + f.of + "'";
    case Fact::Subject::calls:
      return "the " + f.name + " calls";
    case Fact::Subject::interactable:
      return "'" + f.name + "' interactable";
    case Fact::Subject::engineRunning:
      return "the engine of '" + f.name + "' running";
    case Fact::Subject::maxSpeed:
      return "the top speed of '" + f.name + "' (km/h)";
    case Fact::Subject::volume:
      return "the global volume";
    case Fact::Subject::sounds:
      return "the sounds heard";
    case Fact::Subject::scene:
      return "the scene";
    case Fact::Subject::flag:
      return f.name;
    case Fact::Subject::time:
      return f.name == "scale" ? "the time scale" : "the " + f.name + " time (s)";
  }
  return {};
}

std::string expectedWords(const Fact& f) {
  using S = Fact::Subject;
  // A comparison that has words of its own settles the text here. The plain ones leave the switch
  // and are worded by subject below.
  switch (f.compare) {
    case Fact::Compare::atLeast:
      return "at least " + number(f.number);
    case Fact::Compare::atMost:
      return "at most " + number(f.number);
    case Fact::Compare::includes:
      return "to include " + rk::scene::quoted(f.text);
    case Fact::Compare::excludes:
      return "not to include " + rk::scene::quoted(f.text);
    case Fact::Compare::oneOf:
      return "one of " + listed(f.list);
    case Fact::Compare::inOrder:
      return listed(f.list) + " in this order";
    case Fact::Compare::none:
    case Fact::Compare::is:
      break;
  }
  if (f.subject == S::shown) return f.flag ? "shown" : "hidden";
  if (f.subject == S::inside) return f.flag ? "inside" : "outside";
  if (f.subject == S::scene) return (f.flag ? "" : "not ") + rk::scene::quoted(f.name);
  // Only a slot that holds a flag is worded here; one that holds a number falls through to the
  // last line. The lookup is used without a test, so the fact must name a known slot.
  if (f.subject == S::flag && classWideFlagNamed(f.name)->flag) return f.flag ? "true" : "false";
  if (f.subject == S::interactable || f.subject == S::engineRunning)
    return f.flag ? "true" : "false";
  // The tolerance is mentioned only when the fact gave one, as in "[1, 2, 3] within 0.5"; the
  // built-in one stays unsaid.
  const std::string within = f.within >= 0 ? " within " + number(f.within) : "";
  if (!f.numbers.empty()) return numbers(f.numbers) + within;
  if (f.subject == S::text || (f.subject == S::look && f.look->kind == LookKind::text))
    return rk::scene::quoted(f.text);
  if (f.subject == S::events || f.subject == S::sounds || f.subject == S::clips ||
      f.subject == S::calls)
    return listed(f.list);
  // What is left are the subjects that compare a single number.
  return number(f.number) + within;
}

}  // namespace

ScenarioRunner::ScenarioRunner(const Scenario& scenario, std::FILE* out, std::FILE* err)
    : scenario_(scenario), out_(out), err_(err) {}

ScenarioRunner::~ScenarioRunner() {
  // The pilot and the recorder were built on the session's engine, so they go before it. The
  // session in turn goes before the store and the sound output it was given, whatever the order of
  // the members.
  pilot_.reset();
  recorder_.reset();
  session_.reset();
}

rk::Engine& ScenarioRunner::engine() {
  // Valid only after launch() has made a session. A relaunch makes a new engine, so a reference
  // must not be kept from one step to the next.
  return session_->engine();
}

void ScenarioRunner::fail(const std::string& place, const std::string& message) {
  // Only prints. Callers that must also give up write `return fail(...), false`, where the comma
  // drops the void result and returns the false.
  std::fprintf(err_, "%s\n",
               rk::scene::SceneError{scenario_.file, place, "", "", message}.toString().c_str());
}

bool ScenarioRunner::setUp() {
  // Made once for each setUp(), not in launch(), so that what the game saves is still there after
  // a relaunch.
  store_ = std::make_unique<rk::MemoryStore>();
  for (const auto& [key, value] : scenario_.store) store_->setInt(key, value);
  return launch(true);
}

// A session of its own on the scenario's store, at the scenario's scene; the scenario's selection
// on the first launch only, as a relaunched application starts with its slots zeroed.
bool ScenarioRunner::launch(bool withSelection) {
  // The old session is taken down completely before the next is built, because game state such as
  // VehicleController::current is class-wide and two sessions would share it.
  pilot_.reset();
  recorder_.reset();
  session_.reset();
  session_ = std::make_unique<session::HeadlessSession>(*store_, "scenario", scenario_.frameSeconds,
                                                        scenario_.seed);
  if (withSelection) applySelection(scenario_);  // after the session's fresh start of the slots
  // Set before the boot, so that the first scene already starts with them, and set again at each
  // relaunch.
  for (const auto& [key, value] : scenario_.settings) engine().settings().set(key, value);
  const char* where = scenario_.fromSplash ? "/start" : "/scene";
  if (std::vector<std::string> errors;
      scenario_.fromSplash ? !session_->bootGame(scenario_.videos, errors)
                           : !session_->boot(scenario_.sceneFile, scenario_.videos, errors)) {
    // Prints all the errors but the last, which fail() then reports with its place in the
    // scenario: of three errors, two are printed here. Writing i + 1 keeps an empty list from
    // wrapping below zero.
    for (std::size_t i = 0; i + 1 < errors.size(); ++i)
      std::fprintf(err_, "%s\n", errors[i].c_str());
    fail(where, errors.empty() ? "the scene does not load" : errors.back());
    return false;
  }
  // After the boot the engine may be in a different scene from the one the session names; that
  // scene is then loaded before the first step.
  if (std::string error;
      engine().sceneName() != session_->sceneName() && !session_->loadScene(error))
    return fail(where, error), false;
  // Connected only after the loading above, so the sounds a step hears do not include those of the
  // boot.
  session_->audio().setOutput(&sounds_);
  recorder_ = std::make_unique<PlayRecorder>(engine());
  newPilot();
  return true;
}

void ScenarioRunner::newPilot() {
  // Remembered so that drive() can tell when the game has moved to another scene and this pilot no
  // longer fits.
  pilotScene_ = engine().sceneName();
  pilot_ = std::make_unique<autopilot::Autopilot>(engine(), scenario_.autopilot);
  // The callback belongs to the pilot, so each new pilot needs it set again.
  pilot_->onPress = [this](const autopilot::Press& p) {
    std::fprintf(out_, "autopilot pressed %s '%s'\n",
                 std::string(autopilot::kButtonRoleNames[static_cast<std::size_t>(p.role)]).c_str(),
                 p.path.c_str());
  };
}

int ScenarioRunner::run() {
  if (!setUp()) return 1;
  for (const Step& step : scenario_.steps) {
    // The result is used as an exit code: 0 when the steps passed or the game quit, 1 at the first
    // failure. A quit is looked for only between steps, so a long wait plays all its frames first.
    if (!perform(step)) return 1;
    // The game quit (its exit button): the run ends there, cleanly.
    if (engine().device().quitRequested()) {
      std::fprintf(out_, "the game quit at %s; the steps after it do not run\n",
                   step.place.c_str());
      return 0;
    }
  }
  return 0;
}

// A rewarded video plays out (or is skipped) as the scenario says.
void ScenarioRunner::frame() {
  // The recorder looks after the session has moved, so it sees what this frame did. Steps that
  // play frames must come through here, or their clips would be missed.
  session_->frame();
  recorder_->afterFrame();
}

bool ScenarioRunner::perform(const Step& step) {
  const auto& a = step.action;
  // A sounds fact hears the last step that played frames.
  if (!std::holds_alternative<Expect>(a) && !std::holds_alternative<Print>(a)) {
    // Any other step starts with empty lists, a press included. Two expects in a row therefore
    // hear the same sounds, while the events and calls are not cleared here and go on growing.
    sounds_.clips.clear();
    recorder_->clearClips();
  }
  if (const auto* w = std::get_if<Wait>(&a)) return frames(w->seconds), true;
  if (std::holds_alternative<BackKey>(a)) {
    engine().device().pressBackKey();
    // One frame is played so that the game can react to the key before the next step.
    frame();
    return true;
  }
  if (const auto* p = std::get_if<Pause>(&a)) {
    rk::Time& time = engine().time();
    // The scale is saved instead of assumed to be 1, so a game that had already stopped its time
    // stays stopped afterwards. The number of frames depends on the frame length, not on game
    // time, so frames are still played at scale 0.
    const float scale = time.timeScale();
    time.setTimeScale(0);
    frames(p->seconds);
    time.setTimeScale(scale);
    return true;
  }
  if (const auto* h = std::get_if<Hold>(&a)) return hold(*h, step.place + "/hold");
  if (const auto* r = std::get_if<PressRefused>(&a))
    return pressRefused(*r, step.place + "/pressRefused");
  if (const auto* p = std::get_if<PressButton>(&a)) return press(*p, step.place + "/press");
  if (const auto* p = std::get_if<PlaceInVolume>(&a))
    return placeRickshaw(*p, step.place + "/place");
  if (const auto* d = std::get_if<Drive>(&a)) return drive(*d, step.place + "/drive");
  if (const auto* e = std::get_if<Expect>(&a)) return expect(*e);
  // The selection is not applied again; the new session starts with its slots as a fresh start
  // leaves them.
  if (std::holds_alternative<Relaunch>(a)) return launch(false);
  // Print is the one action left. An action added to the variant without a branch above would make
  // std::get throw here.
  print(std::get<Print>(a));
  return true;
}

void ScenarioRunner::frames(double seconds) {
  // A part of a frame counts as a whole one: 0.05 s at 0.02 s a frame is 2.5, so 3 frames. The
  // small subtraction keeps a rounding error from adding a frame, as when a quotient of 3 comes
  // out as 3.0000000000000004. Zero seconds play none.
  const auto count = static_cast<long>(std::ceil(seconds / scenario_.frameSeconds - 1e-9));
  for (long i = 0; i < count; ++i) frame();
}

bool ScenarioRunner::hold(const Hold& h, const std::string& place) {
  const auto count = static_cast<long>(std::ceil(h.seconds / scenario_.frameSeconds - 1e-9));
  for (long i = 0; i < count; ++i) {
    // Looked up anew for each frame, since the game may change or remove the driven rickshaw while
    // frames play. The controls are also written each time, so nothing set in between lasts.
    auto vehicle = rk::VehicleController::current;
    if (!vehicle) return fail(place, "no rickshaw is being driven"), false;
    vehicle->controls = {h.throttle, h.steering, h.brake};
    frame();
  }
  // Lets go of the controls so that they do not carry over into the next step. The rickshaw may
  // have gone in the last frame, hence the test.
  if (auto vehicle = rk::VehicleController::current) vehicle->controls = {};
  return true;
}

bool ScenarioRunner::pressRefused(const PressRefused& p, const std::string& place) {
  auto o = engine().findByPath(p.path);
  auto button = o ? o->getComponent<rk::Button>() : rk::Ref<rk::Button>();
  // A button that is missing, hidden or disabled counts as refused. A misspelt path does not slip
  // through as a success, because the check made when the file is read has already rejected paths
  // no scene has.
  if (!button || !o->activeInHierarchy() || !button->interactable || !button->enabled())
    return true;
  if (!rk::tap(*o)) return true;
  return fail(place, "'" + p.path + "' pressed; it should have been refused"), false;
}

bool ScenarioRunner::press(const PressButton& p, const std::string& place) {
  auto o = engine().findByPath(p.path);
  // Each obstacle is tested on its own, so that the message says which one stopped the press. They
  // are in order of dependence: the later tests use the object and button found by the earlier
  // ones.
  if (!o) return fail(place, "no object at '" + p.path + "'"), false;
  auto button = o->getComponent<rk::Button>();
  if (!button) return fail(place, "'" + p.path + "' has no Button"), false;
  if (!o->activeInHierarchy()) return fail(place, "'" + p.path + "' is not shown"), false;
  if (!button->interactable || !button->enabled())
    return fail(place, "'" + p.path + "' cannot be pressed now (not interactable)"), false;
  if (!rk::tap(*o)) return fail(place, "'" + p.path + "' did nothing when pressed"), false;
  return true;
}

// The test harness's one move of a body (the rickshaw being driven unless told): into the
// volume's middle, facing its way, at rest.
bool ScenarioRunner::placeRickshaw(const PlaceInVolume& p, const std::string& place) {
  auto volume = engine().findByPath(p.volume);
  if (!volume) return fail(place, "no object at '" + p.volume + "'"), false;
  auto box = volumeBox(*volume);
  if (!box) return fail(place, "'" + p.volume + "' has no BoxCollider to be placed in"), false;
  rk::Ref<rk::SceneObject> body;
  // A named body must exist at its path; there is no falling back to the rickshaw when it does
  // not.
  if (!p.body.empty())
    body = engine().findByPath(p.body);
  else if (auto vehicle = rk::VehicleController::current)
    body = rk::Ref<rk::SceneObject>(&vehicle->object());
  if (!body)
    return fail(place,
                p.body.empty() ? "no rickshaw is being driven" : "no object at '" + p.body + "'"),
           false;
  const rk::Transform& t = volume->transform();
  // The box's centre is given in the volume's own axes, so it is turned before it is added: for a
  // volume at (10, 0, 0) turned 90 degrees about y, a centre of (0, 0, 2) leads to (12, 0, 0). An
  // inside fact undoes the same steps, so a body placed here tests as inside.
  body->transform().setPosition(t.position() + t.rotation() * box->center);
  body->transform().setRotation(t.rotation());
  // Without this the body would keep the speed it had before the move. A body with no Rigidbody is
  // only moved.
  if (auto rigid = body->getComponent<rk::Rigidbody>()) rigid->setVelocity({0, 0, 0});
  return true;
}

bool ScenarioRunner::drive(const Drive& d, const std::string& place) {
  // Stops at the first fact that fails and drops what was found. With no facts it holds at once,
  // so the drive would end after one frame.
  const auto allHold = [&] {
    std::string found;
    for (const Fact& f : d.until)
      if (!holds(f, found)) return false;
    return true;
  };
  // A scene loaded since the pilot started (through the menu) gets a pilot of its own.
  if (engine().sceneName() != pilotScene_) newPilot();
  for (double t = 0; t < d.within; t += scenario_.frameSeconds) {
    // The pilot sets its controls before the frame that uses them, and the facts are tested after
    // it, so even a goal already met takes one frame. With 0.25 s frames, a limit of 1 s allows
    // four.
    pilot_->update(scenario_.frameSeconds);
    frame();
    if (allHold()) return true;
  }
  // The facts are read again to list only those still unmet. No frame has been played since the
  // last test, so this describes the state in which the drive gave up.
  std::string why;
  for (const Fact& f : d.until)
    if (std::string found; !holds(f, found))
      why += fmt::format("; {}: expected {}, found {}", subjectWords(f), expectedWords(f), found);
  fail(place, fmt::format("not reached within {} s{}", number(d.within), why));
  return false;
}

bool ScenarioRunner::expect(const Expect& e) {
  // Goes on after a failure, so one run reports all the wrong facts of the step, each at its own
  // place.
  bool good = true;
  for (const Fact& f : e.facts)
    if (std::string found; !holds(f, found)) {
      fail(f.place,
           fmt::format("{}: expected {}, found {}", subjectWords(f), expectedWords(f), found));
      good = false;
    }
  return good;
}

void ScenarioRunner::print(const Print& p) {
  for (const Fact& f : p.facts) {
    std::string found;
    // Called only for the text it leaves in `found`; whether the fact holds does not matter here.
    // A missing object prints its reason in place of a value.
    holds(f, found);
    std::fprintf(out_, "%s = %s\n", subjectWords(f).c_str(), found.c_str());
  }
}

// The body a fact is about: the one at its "of" path or the first shown one with its tag, else
// the rickshaw being driven.
rk::Ref<rk::SceneObject> ScenarioRunner::bodyOf(const Fact& f) {
  // A path wins over a tag. The result is empty when nothing matches, and callers have to test it.
  if (!f.of.empty()) return engine().findByPath(f.of);
  if (!f.tagged.empty()) return engine().findWithTag(f.tagged);
  auto vehicle = rk::VehicleController::current;
  return vehicle ? rk::Ref<rk::SceneObject>(&vehicle->object()) : rk::Ref<rk::SceneObject>();
}

bool ScenarioRunner::holds(const Fact& f, std::string& found) {
  using S = Fact::Subject;
  // Each case below must set `found` before it returns, on failure too, because messages and print
  // steps show it as it stands.
  const auto compareNumber = [&](double v) { return numberHolds(f, v, found); };
  const auto compareList = [&](const std::vector<std::string>& names) {
    found = listed(names);
    switch (f.compare) {
      case Fact::Compare::includes:
        // Names are compared whole, not as parts of a longer name.
        return isOneOf(f.text, names);
      case Fact::Compare::excludes:
        return !isOneOf(f.text, names);
      case Fact::Compare::inOrder:
        return inOrder(f.list, names);
      default:
        // The lists must be equal throughout, in order, length and repeated names.
        return names == f.list;
    }
  };
  const auto noBody = [&] {
    found = !f.tagged.empty() ? "no shown body with that tag"
            : f.of.empty()    ? "no rickshaw being driven"
                              : "no such object";
    return false;
  };
  switch (f.subject) {
    case S::stored:
      return compareNumber(store_->getInt(f.name));
    case S::shown: {
      auto o = engine().findByPath(f.name);
      // A missing object counts as not shown, so a fact that expects it hidden holds for it as
      // well.
      const bool shown = o && o->activeInHierarchy();
      found = shown ? "shown" : o ? "hidden" : "no such object";
      return shown == f.flag;
    }
    case S::text: {
      auto o = engine().findByPath(f.name);
      auto text = o ? o->getComponent<rk::Text>() : rk::Ref<rk::Text>();
      if (!text) return found = o ? "no Text on it" : "no such object", false;
      found = rk::scene::quoted(text->text);
      return f.compare == Fact::Compare::oneOf ? isOneOf(text->text, f.list) : text->text == f.text;
    }
    case S::gauge: {
      // The pilot's gauge comes first. The game's own fuel image steps in only when the scenario
      // names no gauge; if it names one that is not found, the fact fails instead of reading a
      // different image.
      std::optional<float> fill = pilot_->gauge();
      if (!fill && scenario_.autopilot.gauge.empty() && gameplay::instace &&
          gameplay::instace->fuelImg)
        fill = gameplay::instace->fuelImg->fillAmount;
      if (!fill) return found = "no fuel gauge shown", false;
      return compareNumber(*fill);
    }
    case S::volume:
      return compareNumber(engine().audio().globalVolume);
    case S::sounds:
      return compareList(sounds_.clips);
    case S::events:
      return compareList(session_->events());
    case S::clips:
      return compareList(recorder_->clips(f.of));
    case S::calls:
      return compareList(calls(f.name));
    case S::look:
      return holdsLook(f, found);
    case S::position: {
      auto body = bodyOf(f);
      if (!body) return noBody();
      const rk::Vec3 p = body->transform().position();
      return compareNumbers(f, {p.x, p.y, p.z}, found);
    }
    case S::inside: {
      auto volume = engine().findByPath(f.name);
      auto box = volume ? volumeBox(*volume) : rk::Ref<rk::BoxCollider>();
      if (!box) return found = volume ? "no BoxCollider on it" : "no such object", false;
      auto body = bodyOf(f);
      if (!body) return noBody();
      const rk::Transform& t = volume->transform();
      // Brings the body's position into the box's own axes: taken relative to the volume, its
      // rotation undone, then measured from the box's centre. Each axis is compared with half the
      // size, edges included, so in a box 4 wide an x of 2 is inside and 2.01 is outside. Only the
      // position counts, not the extent of the body.
      const rk::Vec3 local =
          glm::inverse(t.rotation()) * (body->transform().position() - t.position()) - box->center;
      const bool in = std::abs(local.x) <= box->size.x / 2 &&
                      std::abs(local.y) <= box->size.y / 2 && std::abs(local.z) <= box->size.z / 2;
      found = in ? "inside" : "outside";
      return in == f.flag;
    }
    case S::scene:
      found = rk::scene::quoted(engine().sceneName());
      // With the flag false the fact asks for any scene but the named one.
      return (engine().sceneName() == f.name) == f.flag;
    case S::flag: {
      const ClassWideFlag& slot = *classWideFlagNamed(f.name);
      // A slot holds either a number or a flag, and the number is tried first.
      if (slot.number) return compareNumber(*slot.number);
      found = *slot.flag ? "true" : "false";
      return *slot.flag == f.flag;
    }
    case S::time: {
      const rk::Time& time = engine().time();
      if (f.name == "scale") return compareNumber(time.timeScale());
      if (f.name == "game") return compareNumber(time.gameTime());
      if (f.name == "real") return compareNumber(time.realTime());
      // Any name other than the three above reads the time since the level was loaded.
      return compareNumber(time.timeSinceLevelLoad());
    }
    case S::speed: {
      auto body = bodyOf(f);
      if (!body) return noBody();
      // A vehicle reports its own speed. For other bodies the length of the velocity is turned
      // from metres per second into km/h: 10 becomes 36.
      if (auto vehicle = body->getComponent<rk::VehicleController>())
        return compareNumber(vehicle->speed());
      auto rigid = body->getComponent<rk::Rigidbody>();
      if (!rigid) return found = "no Rigidbody on it", false;
      return compareNumber(glm::length(rigid->velocity()) * 3.6);
    }
    case S::interactable: {
      auto o = engine().findByPath(f.name);
      auto button = o ? o->getComponent<rk::Button>() : rk::Ref<rk::Button>();
      if (!button) return found = o ? "no Button on it" : "no such object", false;
      // Whether the button is shown plays no part here, unlike in press(), so a hidden button can
      // still count as interactable.
      const bool can = button->interactable && button->enabled();
      found = can ? "true" : "false";
      return can == f.flag;
    }
    // The two subjects share a case because both start from the VehicleController at the path.
    case S::engineRunning:
    case S::maxSpeed: {
      auto o = engine().findByPath(f.name);
      auto vehicle =
          o ? o->getComponent<rk::VehicleController>() : rk::Ref<rk::VehicleController>();
      if (!vehicle) return found = o ? "no VehicleController on it" : "no such object", false;
      if (f.subject == S::maxSpeed) return compareNumber(vehicle->maxSpeed);
      found = vehicle->engineRunning ? "true" : "false";
      return vehicle->engineRunning == f.flag;
    }
  }
  // Reached only for a subject that has no case above.
  return false;
}

// The outside calls of a log by name, since launch.
std::vector<std::string> ScenarioRunner::calls(const std::string& log) {
  const auto all = [](const rk::CallLog& l) {
    return std::vector<std::string>(l.calls().begin(), l.calls().end());
  };
  if (log == "push") return recorder_->pushCalls();
  if (log == "device") return all(engine().device().calls());
  // Any name other than the two above reads the log of the ads network. Until the game has made
  // its ads manager and that has a network, the list is empty.
  if (AdsManager::Instance && AdsManager::Instance->network())
    return all(AdsManager::Instance->network()->calls());
  return {};
}

// Each number within the fact's tolerance (a rotation: the angle between the two).
bool ScenarioRunner::compareNumbers(const Fact& f, const std::vector<double>& seen,
                                    std::string& found) {
  found = numbers(seen);
  if (f.numbers.size() != seen.size()) return false;  // a printed fact compares with nothing
  // For a rotation the tolerance is one angle in degrees; for other lists it applies to each
  // number alone. With 0.5, a seen [1, 2, 3] matches [1, 2.4, 3], as the largest difference is
  // 0.4.
  const double tolerance = toleranceOf(f);
  if (f.look && f.look->kind == LookKind::rotation)
    return degreesApart(seen, f.numbers) <= tolerance;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (std::abs(seen[i] - f.numbers[i]) > tolerance) return false;
  return true;
}

bool ScenarioRunner::holdsLook(const Fact& f, std::string& found) {
  rk::Ref<rk::SceneObject> o;
  // Only a look that belongs to an object needs one to be found. For the others the reader below
  // is given a null object.
  if (f.look->ofObject && !(o = engine().findByPath(f.name)))
    return found = "no such object", false;
  const LookValue v = f.look->read(engine(), o.get(), f.parameter);
  // The reader explains in words why there is no value, and those words take the place of the
  // value in messages.
  if (!v.missing.empty()) return found = v.missing, false;
  switch (f.look->kind) {
    case LookKind::number:
      return numberHolds(f, v.number, found);
    case LookKind::text:
      found = rk::scene::quoted(v.text);
      return f.compare == Fact::Compare::oneOf ? isOneOf(v.text, f.list) : v.text == f.text;
    default:
      // The remaining kinds are lists of numbers, rotations among them.
      return compareNumbers(f, v.numbers, found);
  }
}

}  // namespace rickshaw::scenario
