#pragma once
// The day-night cycle of a driving scene: a clock that rises from midnight to early afternoon and
// folds back, and from it the sun, fog, ambient light, sky, rain and the player's headlight.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class DayNightController : public rk::Behaviour {
  RK_COMPONENT(DayNightController)
 public:
  float slider = 0;   // cycle position, 0 to 1.2
  float slider2 = 0;  // folded position, 0 to 0.6: the time of day / 24
  float Tod = 0;      // time of day in hours
  rk::Ref<rk::Light> sun;
  rk::Color SunNight, SunDay;
  rk::Color NightFogColor, DuskFogColor, MorningFogColor, MiddayFogColor;
  rk::Color NightAmbientLight, DuskAmbientLight, MorningAmbientLight, MiddayAmbientLight;
  rk::Color NightTint, DuskTint, MorningTint, MiddayTint;
  std::shared_ptr<rk::Material> SkyBoxMaterial1;
  std::vector<rk::Ref<rk::SceneObject>> rickshawLights;  // one per rickshaw
  rk::Ref<rk::SceneObject> rain;

  void onStart() override;
  void onFrame() override;
  void onRedraw() override;

  void activeLights();
  void lightsOff();

  bool nightSetUpDone() const { return once; }
  bool headlightWanted() const { return activeLight; }

 private:
  rk::Ref<rk::SceneObject> playersHeadlight() const;
  void fadeHeadlightIn();
  void fadeHeadlightOut();
  void paint(rk::Color tint, rk::Color ambient, rk::Color fog, float blend);
  void goToMorning();

  rk::Ref<rk::Light> lightObj;
  bool once = false;
  bool activeLight = false;
};

}  // namespace rickshaw
