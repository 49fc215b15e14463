#pragma once
// A driving scene with one fuel station beside the road: the pump's volume under the station's
// root (children 0 and 1 draw the marker, child 3 is the parking spot), its panels, the three
// attendant figures and the attendant's own volume. Without a physics layer the tests hand the
// volumes their trigger events and name the current vehicle themselves.

#include "fuel/fillerManChange.h"
#include "fuel/fuelFilling.h"
#include "level/lookAtObj.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"
#include "tests/level/LevelFixture.h"

namespace rktest {

struct FuelStation {
  rk::Ref<rk::SceneObject> root, spot;
  rk::Ref<rickshaw::fuelFilling> pump;
  rk::Ref<rk::BoxCollider> volume;
  rk::Ref<rickshaw::fillerManChange> attendant;
  std::vector<rk::Ref<rk::Renderer>> marker;

  static FuelStation build(rk::Engine& e) {
    FuelStation s;
    s.root = e.createObject("fuelStation");
    s.root->transform().setPosition({20, 0, 0});
    s.root->transform().setEulerAngles({0, 90, 0});
    for (const char* name : {"marker0", "marker1"})
      s.marker.push_back(e.createObject(name, s.root.get()).addComponent<rk::Renderer>());
    rk::SceneObject& volume = e.createObject("pumpVolume", s.root.get());
    s.volume = volume.addComponent<rk::BoxCollider>();
    s.volume->isTrigger = true;
    s.spot = e.createObject("spot", s.root.get());
    s.spot->transform().setLocalPosition({2, 0, 0});

    auto& pump = volume.addComponent<rickshaw::fuelFilling>();
    s.pump = pump;
    auto& g = *e.findByPath("gameplay")->getComponent<rickshaw::gameplay>();
    pump.followCam = g.followCam;
    pump.followCamera = g.followCam->object();
    rk::SceneObject& canvas = *e.findByPath("Canvas");
    pump.fuelPanel = e.createObject("fuelPanel", &canvas);
    pump.fuelPanel->setActive(false);
    pump.priceTxt = e.createObject("price", pump.fuelPanel.get()).addComponent<rk::Text>();
    pump.notEnoughCash = e.createObject("notEnoughCash", &canvas);
    pump.notEnoughCash->setActive(false);
    pump.idleMan = e.createObject("idleMan", s.root.get());
    pump.fillerMan = hidden(e, "fillerMan", *s.root);
    pump.wavingMan = e.createObject("wavingMan", s.root.get());
    pump.camPos = e.createObject("camPos", s.root.get());
    pump.camPos->transform().setLocalPosition({0, 4, -6});

    auto& attendant =
        e.createObject("attendantVolume", s.root.get()).addComponent<rickshaw::fillerManChange>();
    s.attendant = attendant;
    attendant.idleMan = pump.idleMan;
    attendant.handRiasingMan = hidden(e, "handRiasingMan", *s.root);
    attendant.handRiasingMan->addComponent<rickshaw::lookAtObj>();
    return s;
  }

 private:
  static rk::Ref<rk::SceneObject> hidden(rk::Engine& e, const char* name, rk::SceneObject& parent) {
    rk::SceneObject& o = e.createObject(name, &parent);
    o.setActive(false);
    return o;
  }
};

class FuelStationTest : public LevelTest {
 protected:
  FuelStation station;
  rk::Ref<rk::Collider> rickshawBody;

  // City level 3 (its tank is the scene's) with the intro over and the rickshaw on the road.
  void playAtFill(float fill, int cash) {
    rickshaw::menuManager::levelNum = 3;
    sceneFill = fill;
    store.setInt(rickshaw::key::cash, cash);
    moreScene = [this](rk::Engine& e) { station = FuelStation::build(e); };
    play(rickshaw::scene::city);
    rk::SceneObject& rickshaw = level().myPlayer->object();
    rickshaw.setTag("Player");
    rickshaw.addComponent<rk::Rigidbody>();
    rickshawBody = rickshaw.addComponent<rk::BoxCollider>();
    rickshaw.setActive(true);
    rk::VehicleController::current = level().myPlayer;
    runner.frame();  // the pump's start: it takes the selected rickshaw
  }
  rickshaw::fuelFilling& pump() { return *station.pump; }
  rk::SceneObject& rickshaw() { return level().myPlayer->object(); }
  rk::Ref<rk::Rigidbody> body() { return rickshaw().getComponent<rk::Rigidbody>(); }
  void driveIn() {
    pump().onTriggerEnter(*rickshawBody);
    station.attendant->onTriggerEnter(*rickshawBody);
  }
  void driveOut() {
    pump().onTriggerExit(*rickshawBody);
    station.attendant->onTriggerExit(*rickshawBody);
  }
  int cash() { return store.getInt(rickshaw::key::cash); }
  bool markerDrawn() { return station.marker[0]->enabled() && station.marker[1]->enabled(); }
  // Game seconds until the pump lets the rickshaw go.
  double secondsToRelease() {
    const double from = engine.time().gameTime();
    runUntil([&] { return !pump().isReached; }, 10, "the release");
    return engine.time().gameTime() - from;
  }
};

}  // namespace rktest
