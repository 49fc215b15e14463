/*
 * Runs a stop at the fuel station, from the offer to the release of the rickshaw. onTriggerEnter
 * parks the rickshaw and opens the panel; startFillingFuel takes the money, or videoReward grants
 * a free refill, and both set a timer for hideCollider, which gives control back. The station's
 * collider stays off from the start of filling until activeCollider runs, some seconds after the
 * release. isReached links the parts: while it is true, onFrame moves the camera and hidePlace
 * keeps the markers hidden.
 */
#include "fuel/fuelFilling.h"

#include <string>

#include "level/gameplay.h"
#include "level/lookAtObj.h"
#include "level/playerRickshaw.h"
#include "level/stopParking.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "rides/activePickUpPoint.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

rk::Ref<fuelFilling> fuelFilling::instance;

RK_DESCRIBE(fuelFilling, t) {
  // The invoke calls in this file name their targets by these strings, so a renamed step must be
  // changed in both places.
  t.step("startFillingFuel", &fuelFilling::startFillingFuel)
      .step("hideCollider", &fuelFilling::hideCollider)
      .step("videoReward", &fuelFilling::videoReward)
      .step("hidePlace", &fuelFilling::hidePlace)
      .step("activeCollider", &fuelFilling::activeCollider);
  t.field("followCam", &fuelFilling::followCam);
  t.field("followCamera", &fuelFilling::followCamera);
  t.field("priceTxt", &fuelFilling::priceTxt);
  t.field("fuelPanel", &fuelFilling::fuelPanel);
  t.field("notEnoughCash", &fuelFilling::notEnoughCash);
  t.field("idleMan", &fuelFilling::idleMan);
  t.field("fillerMan", &fuelFilling::fillerMan);
  t.field("wavingMan", &fuelFilling::wavingMan);
  t.field("camPos", &fuelFilling::camPos);
}

namespace {

// The offer opens up to this fill; above it the rickshaw drives through.
constexpr float kOfferUpTo = 0.75f;
constexpr double kFreeRefillSeconds = 5;
constexpr double kColliderOffSeconds = 5;

struct Refill {
  int price;
  double seconds;  // until release; the gauge fills at a fifth per second, so it ends full
};

// Upper bounds are inclusive: 0.25 costs 600, 0.26 costs 400, 0.5 still 400 and anything above
// 200. At a fifth per second, 5 seconds fill an empty tank, 4 seconds add 0.8 to a little over
// 0.25, and 3 seconds add 0.6 to a little over 0.5.
Refill refillFor(float fill) {
  if (fill <= 0.25f) return {600, 5};
  if (fill <= 0.5f) return {400, 4};
  return {200, 3};
}

// "$400." and the like.
std::string priceText(int price) {
  std::string text = moneyText(price);
  text += '.';
  return text;
}

// The gauge image's fill amount is what this class reads as the fuel level, 0 empty to 1 full.
float tank() {
  return gameplay::instace->fuelImg->fillAmount;
}

}  // namespace

rk::Ref<rk::BoxCollider> fuelFilling::volume() const {
  return object().getComponent<rk::BoxCollider>();
}

void fuelFilling::onStart() {
  const int c = selectedRickshaw(engine().store());
  myPlayer = gameplay::instace->players.at(static_cast<std::size_t>(c));
  // The markers depend on a fuel level that changes as the player drives, so they are checked
  // again on a timer.
  invokeRepeating("hidePlace", 1, 0.5);
}

void fuelFilling::hidePlace() {
  const bool draw = !isReached && tank() <= kOfferUpTo;
  // The station's first two children are the markers, so their order in the scene matters, as does
  // that of child 3, the parking place used on arrival.
  for (std::size_t i : {0u, 1u})
    if (auto marker = station().child(i))
      for (auto& r : marker->getComponents<rk::Renderer>()) r->setEnabled(draw);
}

void fuelFilling::onFrame() {
  // Looks the player up by tag when the reference from onStart is empty.
  if (!myPlayer) myPlayer = engine().findWithTag("myPlayer");
  if (isReached) followRickshawWithCamera();
}

void fuelFilling::followRickshawWithCamera() {
  if (auto look = followCamera->getComponent<lookAtObj>()) {
    look->target = myPlayer;
    look->setEnabled(true);
  }
  rk::Transform& cam = followCam->object().transform();
  // Five units per second whatever the frame rate: a frame of 0.02 seconds moves the camera 0.1.
  const float step = 5 * engine().time().deltaTime();
  cam.setPosition(rk::moveTowards(cam.position(), camPos->transform().position(), step));
}

void fuelFilling::onTriggerEnter(rk::Collider& other) {
  if (!arrivesInPlay(other.object())) return;
  // Set before the fuel test, so a rickshaw with a fuller tank also counts as being at the pump
  // until it leaves; it just gets no offer and is not parked.
  instance = this;
  gameplay::instace->reachedAtPump = true;
  const float fill = tank();
  if (fill > kOfferUpTo) return;

  isReached = true;
  fuelPanel->setActive(true);
  priceTxt->text = priceText(refillFor(fill).price);
  rk::SceneObject& root = station();
  stopParking::park(*myPlayer, root.child(3)->transform().position(), root, volume().get());
  // The follow camera would pull against followRickshawWithCamera, which moves the same object.
  // hideCollider turns it back on.
  followCam->setEnabled(false);
}

void fuelFilling::onTriggerExit(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  isReached = false;
  gameplay::instace->reachedAtPump = false;
  invoke("activeCollider", kColliderOffSeconds);
}

void fuelFilling::startFillingFuel() {
  volume()->setEnabled(false);
  // Worked out again from the gauge rather than kept from the offer, so the price follows the fuel
  // level at this moment.
  const Refill refill = refillFor(tank());
  rk::KeyValueStore& store = engine().store();
  const int cash = store.getInt(key::cash);
  // Cash equal to the price is enough: 400 pays for a 400 refill and leaves 0.
  if (cash < refill.price) {
    // The rewarded video or the decline button on this panel go on from here.
    notEnoughCash->setActive(true);
  } else {
    addCash(store, -refill.price);
    startFilling = true;
    invoke("hideCollider", refill.seconds);
  }
  // Reached on both branches, so the filling attendant also appears behind the not-enough-cash
  // panel.
  idleMan->setActive(false);
  wavingMan->setActive(false);
  fillerMan->setActive(true);
  gameplay::instace->gamePlayAnimator->play("hideAnim");
}

void fuelFilling::videoReward() {
  startFilling = true;
  notEnoughCash->setActive(false);
  fuelPanel->setActive(false);
  // The free refill has no price tiers, so it takes the 5 seconds that an empty tank needs.
  invoke("hideCollider", kFreeRefillSeconds);
}

// Ends the stop by undoing what arrival and filling set up. The collider is not touched here; it
// was switched off when filling began.
void fuelFilling::hideCollider() {
  gameplay& level = *gameplay::instace;
  level.fadeOut();
  stopParking::release(*myPlayer);
  followCam->setEnabled(true);
  isReached = false;
  level.reachedAtPump = false;
  startFilling = false;
  activePickUpPoint::activePickPoint = true;
  idleMan->setActive(true);
  wavingMan->setActive(false);
  fillerMan->setActive(false);
  level.gamePlayAnimator->play("showAnim");
  // The delay gives the released rickshaw time to drive off before the trigger can make its offer
  // again.
  invoke("activeCollider", kColliderOffSeconds);
}

void fuelFilling::activeCollider() {
  volume()->setEnabled(true);
}

}  // namespace rickshaw
