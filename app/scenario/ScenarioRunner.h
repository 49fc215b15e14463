#pragma once
// Plays a scenario in a headless session of its own (app/session/HeadlessSession.h) on an
// in-memory store seeded from the scenario, so saved progress is never touched, with the
// autopilot for the drive steps.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario/Scenario.h"
#include "platform/Audio.h"
#include "platform/Ref.h"

namespace rk {
class Engine;
class SceneObject;
class MemoryStore;
}  // namespace rk

namespace rickshaw::session {
class HeadlessSession;
}

namespace rickshaw::autopilot {
class Autopilot;
}

namespace rickshaw::scenario {
class PlayRecorder;
}

namespace rickshaw::scenario {

// The sounds heard, by clip, since the log was last cleared.
class SoundLog final : public rk::AudioOutput {
 public:
  void play(const rk::SoundCue& cue) override { clips.push_back(cue.sound.clip); }
  std::vector<std::string> clips;
};

class ScenarioRunner {
 public:
  // What the prints and the failures go to.
  ScenarioRunner(const Scenario& scenario, std::FILE* out, std::FILE* err);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // 0 when every step ran and every check held; 1 otherwise, with the reason on `err`.
  int run();

 private:
  bool setUp();
  bool launch(bool withSelection);
  void newPilot();
  bool perform(const Step& step);
  bool press(const PressButton& p, const std::string& place);
  bool pressRefused(const PressRefused& p, const std::string& place);
  bool hold(const Hold& h, const std::string& place);
  void frames(double seconds);
  bool placeRickshaw(const PlaceInVolume& p, const std::string& place);
  bool drive(const Drive& d, const std::string& place);
  bool expect(const Expect& e);
  void print(const Print& p);
  void frame();
  rk::Engine& engine();
  // Whether the fact holds now; `found` says what is there, in words.
  bool holds(const Fact& f, std::string& found);
  bool holdsLook(const Fact& f, std::string& found);
  bool compareNumbers(const Fact& f, const std::vector<double>& seen, std::string& found);
  std::vector<std::string> calls(const std::string& log);
  rk::Ref<rk::SceneObject> bodyOf(const Fact& f);
  void fail(const std::string& place, const std::string& message);

  const Scenario& scenario_;
  std::FILE* out_;
  std::FILE* err_;
  std::unique_ptr<rk::MemoryStore> store_;
  std::unique_ptr<session::HeadlessSession> session_;
  std::unique_ptr<autopilot::Autopilot> pilot_;
  std::unique_ptr<PlayRecorder> recorder_;
  SoundLog sounds_;
  std::string pilotScene_;  // the scene the pilot was made in
};

}  // namespace rickshaw::scenario
