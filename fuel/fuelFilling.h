#pragma once
// A fuel pump's trigger volume. A rickshaw that drives in with a tank at most three-quarters full
// is parked at the pump and offered a refill priced by how empty the tank is; it pays cash,
// watches a rewarded video for a free refill, or declines. The end of a refill (and the decline)
// releases the rickshaw and lets the level reveal its first pickup point.
//
// The volume's parent is the station's root: its children 0 and 1 draw the pump's place marker,
// its child 3 is where the rickshaw is parked.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"

namespace rk {
class BoxCollider;
}

namespace rickshaw {

class fuelFilling : public rk::Behaviour {
  RK_COMPONENT(fuelFilling)
 public:
  // The pump the rickshaw entered last.
  static rk::Ref<fuelFilling> instance;
  // A refill is running: the gameplay controller raises the gauge while it is set.
  static inline bool startFilling = false;

  rk::Ref<rk::FollowCamera> followCam;  // off while parked; its object glides to camPos
  rk::Ref<rk::SceneObject> myPlayer;    // the player's rickshaw
  // The rickshaw is parked at this pump with the offer open or the refill running.
  bool isReached = false;
  rk::Ref<rk::SceneObject> followCamera;  // carries the look-at behaviour
  rk::Ref<rk::Text> priceTxt;
  rk::Ref<rk::SceneObject> fuelPanel;
  rk::Ref<rk::SceneObject> notEnoughCash;
  rk::Ref<rk::SceneObject> idleMan;
  rk::Ref<rk::SceneObject> fillerMan;
  rk::Ref<rk::SceneObject> wavingMan;
  rk::Ref<rk::SceneObject> camPos;

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

  void startFillingFuel();
  void hideCollider();
  void videoReward();
  void hidePlace();
  void activeCollider();

 private:
  rk::SceneObject& station() const { return *object().parent(); }
  rk::Ref<rk::BoxCollider> volume() const;
  void followRickshawWithCamera();
};

}  // namespace rickshaw
