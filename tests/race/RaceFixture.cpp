/*
 * Builds a small race on top of the level fixture's scene and gives the tests handles into it.
 * SetUp installs a hook that adds the race objects when the scene is named "multiPlayer";
 * startRace then picks the race level and loads that scene. The accessors find their objects when
 * called, mainly by path or tag, and dereference them unchecked, so they need a started race. The
 * names and tags given while building must change together with those lookups.
 */
#include "tests/race/RaceFixture.h"

#include "platform/Vehicle.h"
#include "state/menuManager.h"

namespace rktest {
namespace {

rk::SceneObject& child(rk::Engine& e, rk::SceneObject& parent, const std::string& name,
                       bool active = true) {
  rk::SceneObject& o = e.createObject(name, &parent);
  o.setActive(active);
  return o;
}

rk::SceneObject& marker(rk::Engine& e, const char* tag, rk::Vec3 position, float heading) {
  rk::SceneObject& o = e.createObject(tag);
  o.setTag(tag);
  o.transform().setPosition(position);
  o.transform().setLocalEulerAngles({0, heading, 0});
  return o;
}

// A rider's badge, label and progress marker under the driving screen, and its standings.
rickshaw::ShowPosition& rider(rk::Engine& e, rk::SceneObject& on, const std::string& name) {
  rk::SceneObject& panel = *e.findByPath("Canvas/gamePlayPanel");
  auto& s = on.addComponent<rickshaw::ShowPosition>();
  s.Name = name;
  s.reference = child(e, panel, name + "Badge");
  s.reference->addComponent<rk::Image>();
  s.reference->transform().setLocalPosition({7, -40, 3});
  s.nameTxt = child(e, panel, name + "Label").addComponent<rk::Text>();
  s.pointer = child(e, panel, name + "Marker");
  s.green = "badgeGreen";
  s.red = "badgeRed";
  // One entry per race level, five in all, each holding 40, so the fixture's races are equally
  // long.
  s.totalCollidersCount = std::vector<int>(5, RaceTest::kCheckpoints);
  return s;
}

void buildRace(rk::Engine& e) {
  rickshaw::gameplay& level = *e.findByPath("gameplay")->getComponent<rickshaw::gameplay>();
  level.gamePlayPanel->setActive(false);
  rk::SceneObject& canvas = *e.findByPath("Canvas");

  rk::SceneObject& race = e.createObject("race");
  auto& m = race.addComponent<rickshaw::MultiPlayer_Manager>();
  for (int i = 0; i < 3; ++i) m.Ai.push_back(child(e, race, "ai" + std::to_string(i), false));
  m.startPanel = child(e, canvas, "startPanel", false);
  m.opponentAnim = child(e, *m.startPanel, "choosing");
  m.opponentName = child(e, *m.startPanel, "name").addComponent<rk::Text>();
  // Index i ties together the two pictures of one candidate, on the start panel and on the driving
  // screen; shownCandidates() reports these same indices.
  for (int i = 0; i < 5; ++i) {
    m.opponent_to_Active.push_back(child(e, *m.startPanel, "face" + std::to_string(i), false));
    m.gamePlayImg.push_back(child(e, *level.gamePlayPanel, "face" + std::to_string(i), false));
  }
  m.gamePlayOpponetName = child(e, *level.gamePlayPanel, "opponentName").addComponent<rk::Text>();
  m.winPanel = child(e, canvas, "winPanel", false);
  m.losePanel = child(e, canvas, "losePanel", false);
  m.opponent = child(e, race, "stale opponent");  // replaced at start

  // The two markers differ in x (5 against -5) and in heading (90 against 180), so a rickshaw set
  // at the wrong one shows in both.
  marker(e, "start", {5, 0, -20}, 90);
  marker(e, "AI_pos", {-5, 0, -20}, 180);

  rk::SceneObject& ai = e.createObject("opponentRickshaw");
  ai.setTag("opponent");
  ai.addComponent<rk::Rigidbody>();
  ai.addComponent<rk::VehicleController>();
  rider(e, ai, "opponent");
  // The opponent's collider sits on this child, under its own tag, while the vehicle and standings
  // sit on the parent. A player's collider is on the rickshaw itself.
  rk::SceneObject& aiBody = child(e, ai, "body");
  aiBody.setTag("AI");
  aiBody.addComponent<rk::BoxCollider>();

  for (const auto& r : level.players) {
    r->setTag("Player");
    r->addComponent<rk::Rigidbody>();
    r->addComponent<rk::BoxCollider>();
    rk::SceneObject& seat = child(e, *r, "rider");
    seat.setTag("myPlayer");
    auto& s = rider(e, seat, "Player");
    s.Passengers_Alert = child(e, *level.gamePlayPanel, "pickUpReminder", false);
  }

  rk::SceneObject& chain = e.createObject("checkpoints");
  chain.addComponent<rickshaw::RenameChildSp>();
  // All forty share one name when created, so checkpoint() goes by place in the chain, and the
  // order of creation gives the numbers their meaning.
  for (int i = 0; i < RaceTest::kCheckpoints; ++i) {
    rk::SceneObject& cp = child(e, chain, "checkpoint");
    cp.setTag("pos");
    cp.addComponent<rk::BoxCollider>().isTrigger = true;
  }
  rk::SceneObject& line = e.createObject("finish");
  line.addComponent<rk::BoxCollider>().isTrigger = true;
  line.addComponent<rickshaw::win_lose_checker>();
  e.createObject("standings").addComponent<rickshaw::PositionManger>();
}

}  // namespace

void RaceTest::SetUp() {
  LevelTest::SetUp();
  moreScene = [](rk::Engine& e) {
    if (e.sceneName() == "multiPlayer") buildRace(e);
  };
  // Both flags are static and outlive a scene; starting them at true lets a test see whether a new
  // race resets them.
  rickshaw::win_lose_checker::isPicked = true;       // left over from an earlier race
  rickshaw::MultiPlayer_Manager::isOpponent = true;  // likewise
}

void RaceTest::startRace(int raceLevel) {
  // Set before play(), which runs the frame that builds the race; set afterwards, it would come
  // too late for that frame.
  rickshaw::menuManager::multiPlayerLevelNum = raceLevel;
  play("multiPlayer");
}

rickshaw::MultiPlayer_Manager& RaceTest::manager() {
  return *engine.findByPath("race")->getComponent<rickshaw::MultiPlayer_Manager>();
}

rickshaw::win_lose_checker& RaceTest::finish() {
  return *engine.findByPath("finish")->getComponent<rickshaw::win_lose_checker>();
}

rickshaw::ShowPosition& RaceTest::playerRider() {
  return *engine.findWithTag("myPlayer")->getComponent<rickshaw::ShowPosition>();
}

rickshaw::ShowPosition& RaceTest::opponentRider() {
  return *opponent().getComponent<rickshaw::ShowPosition>();
}

// Numbers count from 1: checkpoint(1) is child 0 and checkpoint(40) the last, child 39. Zero would
// wrap round to a huge index in the cast.
rk::SceneObject& RaceTest::checkpoint(int number) {
  return *engine.findByPath("checkpoints")->child(static_cast<std::size_t>(number - 1));
}

rk::Collider& RaceTest::playerBody() {
  return *playerVehicle().object().getComponent<rk::BoxCollider>();
}

rk::Collider& RaceTest::opponentBody() {
  return *opponent().find("body")->getComponent<rk::BoxCollider>();
}

void RaceTest::enterCheckpoint(rickshaw::ShowPosition& rider, const std::string& name) {
  auto existing = name.empty() ? nullptr : engine.findByPath("checkpoints")->find(name);
  if (existing) {
    rider.onTriggerEnter(*existing->getComponent<rk::BoxCollider>());
    return;
  }
  // Reached for an empty name or one not in the chain. The stray carries the checkpoints' tag but
  // lies outside their chain, and it is destroyed after the hook returns so that repeated calls do
  // not pile up volumes.
  rk::SceneObject& stray = engine.createObject(name);
  stray.setTag("pos");
  rider.onTriggerEnter(stray.addComponent<rk::BoxCollider>());
  engine.destroy(stray);
}

std::vector<int> RaceTest::shownCandidates() {
  std::vector<int> out;
  for (int i = 0; i < 5; ++i)
    if (shown(manager().opponent_to_Active[static_cast<std::size_t>(i)])) out.push_back(i);
  return out;
}

}  // namespace rktest
