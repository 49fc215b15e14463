#pragma once
// The trip slip on the level-complete panel: date, distance, passengers, fare and time, typed out
// 0.7 seconds apart. The fare is drawn and added to the stored cash as soon as the slip shows, so
// a player who leaves the panel before its line is typed is still paid the fare it then shows.

#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class slipDetails : public rk::Behaviour {
  RK_COMPONENT(slipDetails)
 public:
  rk::Ref<rk::Text> dateTxt;
  // Each carries a typing effect; the slip hands it the text to type.
  rk::Ref<rk::Text> distanceTxt;
  rk::Ref<rk::Text> passengerTxt;
  rk::Ref<rk::Text> fareTxt;
  rk::Ref<rk::Text> timeTxt;
  int fare = 0;  // drawn and paid when the slip shows; shown on its line

  void onStart() override;
  void showPassengersTxt();
  void showFare();
  void showTime();

  // Kilometres rounded to two places (halves to even), written without trailing zeros, then "Km".
  static std::string distanceText(double km);
  // Whole minutes and the rounded remaining seconds, each at least two digits ("00:60" at 59.7).
  static std::string timeText(double seconds);
  // "2" or "4" passengers by the scene and the city level slot.
  static std::string passengersText(const std::string& scene);

 private:
  void type(const rk::Ref<rk::Text>& label, std::string text);
};

}  // namespace rickshaw
