/*
 * Assembles one game in a fixed order (slots, journal path, engine, simulation, audio) and takes
 * it down in reverse. boot() then starts a scene the caller has registered and runs one frame, and
 * events() reads the journal back from disk.
 */
#include "app/host/GameHost.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/host/ClassWideSlots.h"
#include "engine/AudioSystem.h"
#include "engine/FrameSource.h"
#include "engine/Simulation.h"
#include "engine/scene/SceneError.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"
#include "state/settingKeys.h"

namespace rickshaw::host {

void addBootScene(rk::Engine& engine, const std::string& name) {
  engine.scenes().add(
      name, [](rk::Engine& e) { e.createObject("AdsManager").addComponent<AdsManager>(); });
}

GameHost::GameHost(rk::KeyValueStore& store, HostOptions options) {
  resetClassWideSlots();
  analyticsFile_ = options.analyticsFile;
  if (analyticsFile_.empty()) {
    folder_.emplace(options.tag);
    // On failure the path stays empty and the constructor carries on; boot() is where the caller
    // learns of it.
    if (folder_->made()) analyticsFile_ = folder_->path() / "events.jsonl";
  }
  engine_ = std::make_unique<rk::Engine>(rk::EngineConfig{.seed = options.seed, .store = &store});
  engine_->settings().set(setting::analyticsFile, analyticsFile_.string());
  if (options.physics) startSimulation();
  audio_ = std::make_unique<rk::AudioSystem>(*engine_);
}

GameHost::~GameHost() {
  // The audio and the simulation were built on the engine, so they go first.
  audio_.reset();
  simulation_.reset();
  engine_.reset();  // before the folder it writes into goes
}

rk::Simulation& GameHost::startSimulation() {
  // Repeated calls return the same simulation, including the one the constructor started.
  if (!simulation_) simulation_ = std::make_unique<rk::Simulation>(*engine_);
  return *simulation_;
}

bool GameHost::boot(rk::FrameSource& frames, const std::string& scene, std::string* error) {
  // folder_ is unset when the caller named a journal file, and then there is nothing to check.
  if (folder_ && !folder_->made()) {
    if (error) *error = folder_->error();
    return false;
  }
  if (!engine_->start(scene)) {
    if (error) *error = "the engine did not start at " + rk::scene::quoted(scene);
    return false;
  }
  frames.frame();
  return true;
}

std::vector<std::string> GameHost::events() const {
  std::vector<std::string> names;
  if (analyticsFile_.empty()) return names;
  std::ifstream in(analyticsFile_);
  for (std::string line; std::getline(in, line);) {
    // Without exceptions a broken line, such as one half written, is not an object and is passed
    // over.
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object() && json.contains("event") && json["event"].is_string())
      names.push_back(json["event"].get<std::string>());
  }
  return names;
}

}  // namespace rickshaw::host
