/*
 * Fills in the trip slip line by line and pays the fare. onStart writes the date and distance,
 * draws the fare and adds it to the stored cash, then starts a chain in which each step queues the
 * next 0.7 seconds later. The static helpers turn the raw numbers into the text shown.
 */
#include "rides/slipDetails.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "menu/typeWriter.h"
#include "platform/Engine.h"
#include "rides/distanceCalculator.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(slipDetails, t) {
  t.field("dateTxt", &slipDetails::dateTxt);
  t.field("distanceTxt", &slipDetails::distanceTxt);
  t.field("passengerTxt", &slipDetails::passengerTxt);
  t.field("fareTxt", &slipDetails::fareTxt);
  t.field("timeTxt", &slipDetails::timeTxt);
  t.step("showPassengersTxt", &slipDetails::showPassengersTxt)
      .step("showFare", &slipDetails::showFare)
      .step("showTime", &slipDetails::showTime);
}

std::string slipDetails::distanceText(double km) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  std::fesetround(FE_TONEAREST);
  // Working in whole hundredths: 0.125 km gives 12.5, which rounds to 12 and reads "0.12Km".
  const long long hundredths = std::llrint(std::nearbyint(km * 100.0));
  std::string text = std::to_string(hundredths / 100);
  const long long fraction = std::llabs(hundredths % 100);
  if (fraction != 0) {
    char digits[4];
    // The padding keeps 3.05 from reading as 3.5. A trailing zero is then dropped, so 2.5 km goes
    // from "50" to "5"; one removal is enough because the fraction is not zero.
    std::snprintf(digits, sizeof digits, "%02lld", fraction);
    std::string decimals = digits;
    if (decimals.back() == '0') decimals.pop_back();
    text += '.';
    text += decimals;
  }
  return text + "Km";
}

// 125.4 seconds gives 2 whole minutes and 5.4 left over, shown as "02:05".
std::string slipDetails::timeText(double seconds) {
  const long long minutes = static_cast<long long>(std::floor(seconds / 60.0));
  const long long rest = std::llround(std::fmod(seconds, 60.0));  // halves away from zero
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
  return text;
}

std::string slipDetails::passengersText(const std::string& scene) {
  // The highway reads the city slot too.
  const bool twoRides = scene == scene::city || scene == scene::highway;
  // In the city or on the highway slot 3 gives "2" and slot 4 gives "4"; other scenes give "2" at
  // any slot.
  return twoRides && menuManager::levelNum >= 4 ? "4" : "2";
}

void slipDetails::type(const rk::Ref<rk::Text>& label, std::string text) {
  // With a typing effect on the label the text goes to the effect; without one it appears at once.
  if (auto writer = label->object().getComponent<typeWriter>())
    writer->str = std::move(text);
  else
    label->text = std::move(text);
}

void slipDetails::onStart() {
  dateTxt->text = engine().device().today();
  const double km =
      distanceCalculator::instance ? distanceCalculator::instance->distanceTraveled : 0;
  type(distanceTxt, distanceText(km));
  // Kept in the field so that showFare later prints the same amount that is paid here.
  fare = engine().random().range(1000, 1500);
  addCash(engine().store(), fare);
  invoke("showPassengersTxt", 0.7);
}

void slipDetails::showPassengersTxt() {
  type(passengerTxt, passengersText(engine().sceneName()));
  invoke("showFare", 0.7);
}

void slipDetails::showFare() {
  type(fareTxt, moneyText(fare));
  invoke("showTime", 0.7);
}

void slipDetails::showTime() {
  // The clock is read when this line is reached, after the three earlier delays, not when the slip
  // appeared.
  type(timeTxt, timeText(engine().time().timeSinceLevelLoad()));
}

}  // namespace rickshaw
