#include "app/scenario/ScenarioCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/host/GameScenes.h"
#include "app/session/HeadlessSession.h"
#include "engine/scene/NameSuggestion.h"
#include "engine/scene/SceneFileSource.h"
#include "engine/scene/SceneLoader.h"

namespace rickshaw::scenario {

namespace {

using rk::scene::pointerTo;

// An object path the scenario names, and where.
struct Named {
  std::string path;
  std::string place;
};

// The key of a fact whose name is an object path; nullptr for the others.
const char* objectKeyOf(const Fact& f) {
  using S = Fact::Subject;
  switch (f.subject) {
    case S::shown:
      return "shown";
    case S::text:
      return "text";
    case S::inside:
      return "inside";
    case S::interactable:
      return "interactable";
    case S::engineRunning:
      return "engineRunning";
    case S::maxSpeed:
      return "maxSpeed";
    case S::look:
      return f.look->ofObject ? f.look->key : nullptr;
    default:
      return nullptr;
  }
}

void addFacts(const std::vector<Fact>& facts, std::vector<Named>& out) {
  for (const Fact& f : facts) {
    if (const char* key = objectKeyOf(f)) out.push_back({f.name, pointerTo(f.place, key)});
    if (!f.of.empty()) out.push_back({f.of, pointerTo(f.place, "of")});
  }
}

std::vector<Named> namedObjects(const Scenario& s) {
  std::vector<Named> out;
  for (const Step& step : s.steps) {
    const auto& a = step.action;
    if (const auto* p = std::get_if<PressButton>(&a))
      out.push_back({p->path, step.place + "/press"});
    else if (const auto* r = std::get_if<PressRefused>(&a))
      out.push_back({r->path, step.place + "/pressRefused"});
    else if (const auto* v = std::get_if<PlaceInVolume>(&a)) {
      if (v->body.empty()) {
        out.push_back({v->volume, step.place + "/place"});
      } else {
        out.push_back({v->volume, step.place + "/place/volume"});
        out.push_back({v->body, step.place + "/place/body"});
      }
    } else if (const auto* d = std::get_if<Drive>(&a))
      addFacts(d->until, out);
    else if (const auto* e = std::get_if<Expect>(&a))
      addFacts(e->facts, out);
    else if (const auto* shown = std::get_if<Print>(&a))
      addFacts(shown->facts, out);
  }
  return out;
}

// The objects the game makes as it plays rather than the scene file holding them: the bridge of
// the boot scene, its skipped-video message, the route line.
const std::vector<std::string>& madeWhilePlaying() {
  static const std::vector<std::string> paths = {"AdsManager",
                                                 "AdsManager/rewardedVideoSkippedMessage", "path"};
  return paths;
}

// The plan of the scene file, or nothing when it does not load (that is reported when the
// scenario loads it). Each scenario names every scene of the game, and a test run or the fuzzer
// reads hundreds of scenarios: a scene's source keeps its plan while its files hold the same text.
const rk::scene::ScenePlan* scenePlan(const std::string& sceneFile) {
  static std::map<std::string, rk::scene::SceneFileSource> sources;
  constexpr std::size_t kMostKept = 64;  // far more than the game's scenes
  if (sources.size() >= kMostKept && !sources.contains(sceneFile)) sources.clear();
  rk::scene::SceneFileSource& source = sources.try_emplace(sceneFile, sceneFile).first->second;
  std::string error;
  return source.prepare(error) ? source.plan() : nullptr;
}

bool addPaths(const std::string& sceneFile, std::set<std::string>& paths) {
  const auto* plan = scenePlan(sceneFile);
  if (!plan) return false;
  for (std::size_t i = 0; i < plan->nodes.size(); ++i)
    paths.insert(plan->pathOf(static_cast<int>(i)));
  return true;
}

// The scene files the scenario may play: its start scene and every scene of the game. A scene
// fact that names a scene the game does not have is an error.
std::vector<std::string> scenesVisited(ReadResult& r) {
  const Scenario& s = r.scenario;
  const std::string startFile = s.fromSplash ? app::gameSceneFile(app::kSplashScene) : s.sceneFile;
  const std::string start = session::sceneNameOf(startFile);
  std::vector<std::string> known = app::gameSceneNames();
  if (std::find(known.begin(), known.end(), start) == known.end()) known.push_back(start);
  std::vector<std::string> files = {startFile};
  const auto visit = [&](const std::vector<Fact>& facts) {
    for (const Fact& f : facts) {
      if (f.subject != Fact::Subject::scene || f.name == start) continue;
      if (std::find(known.begin(), known.end(), f.name) == known.end())
        r.errors.push_back({s.file, pointerTo(f.place, "scene"), "", "",
                            fmt::format("no scene {} in the game{}", rk::scene::quoted(f.name),
                                        rk::scene::didYouMean(f.name, known))});
    }
  };
  for (const Step& step : s.steps) {
    if (const auto* d = std::get_if<Drive>(&step.action)) visit(d->until);
    if (const auto* e = std::get_if<Expect>(&step.action)) visit(e->facts);
  }
  // Any of the game's scenes may be loaded by a tap or a timer.
  for (const auto& name : app::gameSceneNames())
    if (name != start && std::filesystem::exists(app::gameSceneFile(name)))
      files.push_back(app::gameSceneFile(name));
  return files;
}

}  // namespace

void checkNamedObjects(ReadResult& r) {
  const Scenario& s = r.scenario;
  std::set<std::string> paths(madeWhilePlaying().begin(), madeWhilePlaying().end());
  for (const auto& file : scenesVisited(r))
    if (!addPaths(file, paths)) return;
  const std::vector<std::string> known(paths.begin(), paths.end());
  for (const Named& n : namedObjects(s))
    if (!paths.contains(n.path))
      r.errors.push_back({s.file, n.place, "", "",
                          fmt::format("no object {} in the scene{}", rk::scene::quoted(n.path),
                                      rk::scene::didYouMean(n.path, known))});
}

}  // namespace rickshaw::scenario
