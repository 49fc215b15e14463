/*
 * Runs the game without a window: a host holds the engine and a runner advances it by a fixed time
 * per frame. A boot call comes first, registering the scenes and starting the splash or the bridge
 * scene; loadScene can then enter the scene whose name boot stored. From there frame() drives the
 * game, settling a shown rewarded video before each step.
 */
#include "app/session/HeadlessSession.h"

#include "app/host/GameHost.h"
#include "app/host/GameScenes.h"
#include "engine/HeadlessRunner.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFileSource.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rickshaw::session {

std::string sceneNameOf(const std::string& file) {
  // A file that does not read, a root that is not an object, or a "scene" entry that is missing or
  // not a string falls through to the stem, so scenes/park.json gives park. The presence test
  // precedes the indexing because looking up an absent key in a const object is undefined.
  const auto json = rk::scene::readJson(file, rk::scene::diskReader());
  if (!json.error && json.root.is_object() && json.root.contains("scene") &&
      json.root["scene"].is_string())
    return json.root["scene"].get<std::string>();
  return std::filesystem::path(file).stem().string();
}

std::string sceneNameOf(const rk::scene::ScenePlan& plan, const std::string& file) {
  return plan.sceneName.empty() ? std::filesystem::path(file).stem().string() : plan.sceneName;
}

// The runner is built on the host's engine, so `host_` must stay declared before `runner_`:
// members are built in that order and destroyed in reverse.
HeadlessSession::HeadlessSession(rk::KeyValueStore& store, const std::string& tag,
                                 double frameSeconds, std::uint64_t seed)
    : host_(std::make_unique<host::GameHost>(store, host::HostOptions{.seed = seed, .tag = tag})),
      runner_(std::make_unique<rk::HeadlessRunner>(host_->engine(), frameSeconds)) {
  engine().device().fixDate(kSessionDate);
}

// Defined here because the header only forward-declares the host and the runner, and unique_ptr
// needs the complete types to delete them.
HeadlessSession::~HeadlessSession() = default;

rk::Engine& HeadlessSession::engine() {
  return host_->engine();
}

rk::AudioSystem& HeadlessSession::audio() {
  return host_->audio();
}

bool HeadlessSession::boot(const std::string& sceneFile, VideoOutcome videos,
                           std::vector<std::string>& errors) {
  auto source = std::make_shared<rk::scene::SceneFileSource>(sceneFile);
  if (std::string ignored; !source->prepare(ignored)) {
    for (const auto& e : source->errors()) errors.push_back(e.toString());
    errors.push_back("the scene file " + rk::scene::quoted(sceneFile) + " does not load");
    return false;
  }
  // The name is taken before the next line moves `source` away, which leaves it null.
  const std::string name = sceneNameOf(*source->plan(), sceneFile);
  return boot(std::move(source), name, videos, errors);
}

bool HeadlessSession::boot(std::shared_ptr<rk::scene::SceneFileSource> prepared,
                           const std::string& sceneName, VideoOutcome videos,
                           std::vector<std::string>& errors) {
  videos_ = videos;
  sceneName_ = sceneName;
  // Every scene the game loads by name is there; the file given plays in place of the shipped
  // scene of its name.
  app::addGameScenes(engine());
  engine().scenes().add(sceneName_, std::move(prepared));
  // The splash carries its own bridge: a session that starts there does not boot the bridge first.
  return startAt(sceneName_ == app::kSplashScene ? sceneName_ : host::kBootScene, errors);
}

bool HeadlessSession::bootGame(VideoOutcome videos, std::vector<std::string>& errors) {
  videos_ = videos;
  app::addGameScenes(engine());
  sceneName_ = app::kSplashScene;
  if (engine().scenes().indexOf(app::kSplashScene) < 0) {
    errors.push_back("the splash scene (" + app::defaultAssetsDir() +
                     "/scenes/splash.json) is not there");
    return false;
  }
  return startAt(app::kSplashScene, errors);
}

bool HeadlessSession::startAt(const std::string& scene, std::vector<std::string>& errors) {
  if (std::string error; !host_->boot(*runner_, scene, &error)) {
    errors.push_back(error);
    return false;
  }
  // This waits until the host has booted, since the ad network is reached through
  // AdsManager::Instance. Failing is set on the network once, here; settleVideos has no branch for
  // it.
  if (videos_ == VideoOutcome::fail && AdsManager::Instance && AdsManager::Instance->network())
    AdsManager::Instance->network()->setFailing(rk::adFormat::rewardedVideo, true);
  return true;
}

bool HeadlessSession::loadScene(std::string& error) {
  engine().loadScene(sceneName_);
  runner_->frames(2);  // the load, then the scene's first frame: the rickshaw is being driven
  // A load that did not take effect shows only as a different current scene, so the names are
  // compared after the frames have run.
  if (engine().sceneName() == sceneName_) return true;
  error = "the scene " + rk::scene::quoted(sceneName_) + " did not load";
  return false;
}

void HeadlessSession::frame() {
  settleVideos();
  runner_->frame();
}

// With `watch` neither branch applies, and the video runs on with the frames. With `finish`, a
// video shown during one frame() call is ended at the start of the next, before the engine steps.
void HeadlessSession::settleVideos() {
  if (auto ads = AdsManager::Instance;
      ads && ads->network() && ads->network()->isShown(rk::adFormat::rewardedVideo)) {
    if (videos_ == VideoOutcome::finish) ads->network()->finishVideo();
    if (videos_ == VideoOutcome::skip) ads->network()->skipVideo();
  }
}

std::vector<std::string> HeadlessSession::events() const {
  return host_->events();
}

}  // namespace rickshaw::session
