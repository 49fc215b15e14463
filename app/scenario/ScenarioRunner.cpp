#include "app/scenario/ScenarioRunner.h"

#include <fmt/format.h>

#include <cmath>

#include "app/scenario/ScenarioReader.h"
#include "app/session/HeadlessSession.h"
#include "autopilot/Autopilot.h"
#include "engine/SqliteStore.h"
#include "engine/scene/SceneError.h"
#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"
#include "state/menuManager.h"

namespace rickshaw::scenario {

namespace {

constexpr double kSameNumber = 1e-3;  // "is" on numbers: gauges and speeds are not exact

// Every class-wide selection slot back to its state at launch, then the scenario's.
void applySelection(const Scenario& s) {
  int* const slots[] = {&menuManager::levelNum, &menuManager::highwayLevelNum,
                        &menuManager::offroadLevelNum, &menuManager::multiPlayerLevelNum};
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
  return fmt::format("{:.6g}", v);
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + rk::scene::quoted(n);
  return "[" + out + "]";
}

std::string subjectWords(const Fact& f) {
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
      return "the rickshaw in '" + f.name + "'";
    case Fact::Subject::speed:
      return "the speed (km/h)";
  }
  return {};
}

std::string expectedWords(const Fact& f) {
  using S = Fact::Subject;
  switch (f.compare) {
    case Fact::Compare::atLeast:
      return "at least " + number(f.number);
    case Fact::Compare::atMost:
      return "at most " + number(f.number);
    case Fact::Compare::includes:
      return "to include " + rk::scene::quoted(f.text);
    case Fact::Compare::none:
    case Fact::Compare::is:
      break;
  }
  if (f.subject == S::shown) return f.flag ? "shown" : "hidden";
  if (f.subject == S::inside) return f.flag ? "inside" : "outside";
  if (f.subject == S::text) return rk::scene::quoted(f.text);
  if (f.subject == S::events) return listed(f.list);
  return number(f.number);
}

}  // namespace

ScenarioRunner::ScenarioRunner(const Scenario& scenario, std::FILE* out, std::FILE* err)
    : scenario_(scenario), out_(out), err_(err) {}

ScenarioRunner::~ScenarioRunner() {
  pilot_.reset();
  session_.reset();
}

rk::Engine& ScenarioRunner::engine() {
  return session_->engine();
}

void ScenarioRunner::fail(const std::string& place, const std::string& message) {
  std::fprintf(err_, "%s\n",
               rk::scene::SceneError{scenario_.file, place, "", "", message}.toString().c_str());
}

bool ScenarioRunner::setUp() {
  store_ = std::make_unique<rk::MemoryStore>();
  for (const auto& [key, value] : scenario_.store) store_->setInt(key, value);
  session_ =
      std::make_unique<session::HeadlessSession>(*store_, "scenario", scenario_.frameSeconds);
  applySelection(scenario_);  // after the session's fresh start of the game's slots
  const char* where = scenario_.fromSplash ? "/start" : "/scene";
  if (std::vector<std::string> errors;
      scenario_.fromSplash ? !session_->bootGame(scenario_.videos, errors)
                           : !session_->boot(scenario_.sceneFile, scenario_.videos, errors)) {
    for (std::size_t i = 0; i + 1 < errors.size(); ++i)
      std::fprintf(err_, "%s\n", errors[i].c_str());
    fail(where, errors.empty() ? "the scene does not load" : errors.back());
    return false;
  }
  if (std::string error; !scenario_.fromSplash && !session_->loadScene(error))
    return fail(where, error), false;
  newPilot();
  return true;
}

void ScenarioRunner::newPilot() {
  pilotScene_ = engine().sceneName();
  pilot_ = std::make_unique<autopilot::Autopilot>(engine(), scenario_.autopilot);
  pilot_->onPress = [this](const autopilot::Press& p) {
    std::fprintf(out_, "autopilot pressed %s '%s'\n",
                 std::string(autopilot::kButtonRoleNames[static_cast<std::size_t>(p.role)]).c_str(),
                 p.path.c_str());
  };
}

int ScenarioRunner::run() {
  if (!setUp()) return 1;
  for (const Step& step : scenario_.steps) {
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
  session_->frame();
}

bool ScenarioRunner::perform(const Step& step) {
  const auto& a = step.action;
  if (const auto* w = std::get_if<Wait>(&a)) {
    const auto frames = static_cast<long>(std::ceil(w->seconds / scenario_.frameSeconds - 1e-9));
    for (long i = 0; i < frames; ++i) frame();
    return true;
  }
  if (const auto* p = std::get_if<PressButton>(&a)) return press(*p, step.place + "/press");
  if (const auto* p = std::get_if<PlaceInVolume>(&a))
    return placeRickshaw(*p, step.place + "/place");
  if (const auto* d = std::get_if<Drive>(&a)) return drive(*d, step.place + "/drive");
  if (const auto* e = std::get_if<Expect>(&a)) return expect(*e);
  print(std::get<Print>(a));
  return true;
}

bool ScenarioRunner::press(const PressButton& p, const std::string& place) {
  auto o = engine().findByPath(p.path);
  if (!o) return fail(place, "no object at '" + p.path + "'"), false;
  auto button = o->getComponent<rk::Button>();
  if (!button) return fail(place, "'" + p.path + "' has no Button"), false;
  if (!o->activeInHierarchy()) return fail(place, "'" + p.path + "' is not shown"), false;
  if (!button->interactable || !button->enabled())
    return fail(place, "'" + p.path + "' cannot be pressed now (not interactable)"), false;
  if (!rk::tap(*o)) return fail(place, "'" + p.path + "' did nothing when pressed"), false;
  return true;
}

// The test harness's one move of the rickshaw: into the volume's middle, facing its way.
bool ScenarioRunner::placeRickshaw(const PlaceInVolume& p, const std::string& place) {
  auto volume = engine().findByPath(p.volume);
  if (!volume) return fail(place, "no object at '" + p.volume + "'"), false;
  auto box = volume->getComponent<rk::BoxCollider>();
  if (!box) return fail(place, "'" + p.volume + "' has no BoxCollider to be placed in"), false;
  auto vehicle = rk::VehicleController::current;
  if (!vehicle) return fail(place, "no rickshaw is being driven"), false;
  const rk::Transform& t = volume->transform();
  vehicle->transform().setPosition(t.position() + t.rotation() * box->center);
  vehicle->transform().setRotation(t.rotation());
  if (auto body = vehicle->body()) body->setVelocity({0, 0, 0});
  return true;
}

bool ScenarioRunner::drive(const Drive& d, const std::string& place) {
  const auto allHold = [&] {
    std::string found;
    for (const Fact& f : d.until)
      if (!holds(f, found)) return false;
    return true;
  };
  // A scene loaded since the pilot started (through the menu) gets a pilot of its own.
  if (engine().sceneName() != pilotScene_) newPilot();
  for (double t = 0; t < d.within; t += scenario_.frameSeconds) {
    pilot_->update(scenario_.frameSeconds);
    frame();
    if (allHold()) return true;
  }
  std::string why;
  for (const Fact& f : d.until)
    if (std::string found; !holds(f, found))
      why += fmt::format("; {}: expected {}, found {}", subjectWords(f), expectedWords(f), found);
  fail(place, fmt::format("not reached within {} s{}", number(d.within), why));
  return false;
}

bool ScenarioRunner::expect(const Expect& e) {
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
    holds(f, found);
    std::fprintf(out_, "%s = %s\n", subjectWords(f).c_str(), found.c_str());
  }
}

bool ScenarioRunner::holds(const Fact& f, std::string& found) {
  using S = Fact::Subject;
  const auto compareNumber = [&](double v) {
    found = number(v);
    switch (f.compare) {
      case Fact::Compare::atLeast:
        return v >= f.number;
      case Fact::Compare::atMost:
        return v <= f.number;
      default:
        return std::abs(v - f.number) < kSameNumber;
    }
  };
  switch (f.subject) {
    case S::stored:
      return compareNumber(store_->getInt(f.name));
    case S::shown: {
      auto o = engine().findByPath(f.name);
      const bool shown = o && o->activeInHierarchy();
      found = shown ? "shown" : o ? "hidden" : "no such object";
      return shown == f.flag;
    }
    case S::text: {
      auto o = engine().findByPath(f.name);
      auto text = o ? o->getComponent<rk::Text>() : rk::Ref<rk::Text>();
      if (!text) return found = o ? "no Text on it" : "no such object", false;
      found = rk::scene::quoted(text->text);
      return text->text == f.text;
    }
    case S::gauge: {
      std::optional<float> fill = pilot_->gauge();
      if (!fill && scenario_.autopilot.gauge.empty() && gameplay::instace &&
          gameplay::instace->fuelImg)
        fill = gameplay::instace->fuelImg->fillAmount;
      if (!fill) return found = "no fuel gauge shown", false;
      return compareNumber(*fill);
    }
    case S::events: {
      const auto names = session_->events();
      found = listed(names);
      if (f.compare == Fact::Compare::includes)
        return std::find(names.begin(), names.end(), f.text) != names.end();
      return names == f.list;
    }
    case S::inside: {
      auto volume = engine().findByPath(f.name);
      auto box = volume ? volume->getComponent<rk::BoxCollider>() : rk::Ref<rk::BoxCollider>();
      auto vehicle = rk::VehicleController::current;
      if (!box) return found = volume ? "no BoxCollider on it" : "no such object", false;
      if (!vehicle) return found = "no rickshaw being driven", false;
      const rk::Transform& t = volume->transform();
      const rk::Vec3 local =
          glm::inverse(t.rotation()) * (vehicle->transform().position() - t.position()) -
          box->center;
      const bool in = std::abs(local.x) <= box->size.x / 2 &&
                      std::abs(local.y) <= box->size.y / 2 && std::abs(local.z) <= box->size.z / 2;
      found = in ? "inside" : "outside";
      return in == f.flag;
    }
    case S::speed: {
      auto vehicle = rk::VehicleController::current;
      if (!vehicle) return found = "no rickshaw being driven", false;
      return compareNumber(vehicle->speed());
    }
  }
  return false;
}

}  // namespace rickshaw::scenario
