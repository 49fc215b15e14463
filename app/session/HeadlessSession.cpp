#include "app/session/HeadlessSession.h"

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rickshaw::session {

namespace {
constexpr char kBootScene[] = "headless boot";
}

std::string sceneNameOf(const std::string& file) {
  const auto json = rk::scene::readJson(file, rk::scene::diskReader());
  if (!json.error && json.root.is_object() && json.root.contains("scene") &&
      json.root["scene"].is_string())
    return json.root["scene"].get<std::string>();
  return std::filesystem::path(file).stem().string();
}

HeadlessSession::HeadlessSession(rk::KeyValueStore& store, const std::string& tag,
                                 double frameSeconds, std::uint64_t seed) {
  static int sessions = 0;
  folder_ = std::filesystem::temp_directory_path() /
            fmt::format("rickshaw-{}-{}-{}", tag, static_cast<long>(::getpid()), ++sessions);
  std::filesystem::create_directories(folder_);
  engine_ = std::make_unique<rk::Engine>(rk::EngineConfig{.seed = seed, .store = &store});
  engine_->settings().set("analytics.file", (folder_ / "events.jsonl").string());
  simulation_ = std::make_unique<rk::Simulation>(*engine_);
  runner_ = std::make_unique<rk::HeadlessRunner>(*engine_, frameSeconds);
}

HeadlessSession::~HeadlessSession() {
  runner_.reset();
  simulation_.reset();
  engine_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool HeadlessSession::boot(const std::string& sceneFile, VideoOutcome videos,
                           std::vector<std::string>& errors) {
  videos_ = videos;
  auto source = std::make_shared<rk::scene::SceneFileSource>(sceneFile);
  if (std::string ignored; !source->prepare(ignored)) {
    for (const auto& e : source->errors()) errors.push_back(e.toString());
    errors.push_back("the scene file " + rk::scene::quoted(sceneFile) + " does not load");
    return false;
  }
  sceneName_ = sceneNameOf(sceneFile);
  engine_->scenes().add(
      kBootScene, [](rk::Engine& e) { e.createObject("AdsManager").addComponent<AdsManager>(); });
  engine_->scenes().add(sceneName_, source);
  if (!engine_->start(kBootScene)) {
    errors.push_back("the engine did not start");
    return false;
  }
  runner_->frame();  // the bridge asks for its adverts
  if (videos_ == VideoOutcome::fail && AdsManager::Instance && AdsManager::Instance->network())
    AdsManager::Instance->network()->setFailing(adFormat::rewardedVideo, true);
  return true;
}

bool HeadlessSession::loadScene(std::string& error) {
  engine_->loadScene(sceneName_);
  runner_->frames(2);  // the load, then the scene's first frame: the rickshaw is being driven
  if (engine_->sceneName() == sceneName_) return true;
  error = "the scene " + rk::scene::quoted(sceneName_) + " did not load";
  return false;
}

void HeadlessSession::frame() {
  frame(runner_->frameSeconds());
}

void HeadlessSession::frame(double seconds) {
  if (auto ads = AdsManager::Instance;
      ads && ads->network() && ads->network()->isShown(adFormat::rewardedVideo)) {
    if (videos_ == VideoOutcome::finish) ads->network()->finishVideo();
    if (videos_ == VideoOutcome::skip) ads->network()->skipVideo();
  }
  engine_->tick(seconds);
}

std::vector<std::string> HeadlessSession::events() const {
  std::vector<std::string> names;
  std::ifstream in(folder_ / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object() && json.contains("event") && json["event"].is_string())
      names.push_back(json["event"].get<std::string>());
  }
  return names;
}

}  // namespace rickshaw::session
