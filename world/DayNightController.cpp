/*
 * Runs a clock in onRedraw and turns its hour into light, fog, sky tint and rain in onFrame. The
 * two share Tod, while the flag once remembers whether the night set-up is done, so the headlight
 * is switched once per change and not every frame. Because the clock folds back at its peak, the
 * phases are passed in reverse order on the way down to midnight.
 */
#include "world/DayNightController.h"

#include "platform/Engine.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(DayNightController, t) {
  // goToMorning passes this name to invoke as a string, so the two must change together.
  t.step("lightsOff", &DayNightController::lightsOff);
  t.field("slider", &DayNightController::slider);
  t.field("slider2", &DayNightController::slider2);
  t.field("Tod", &DayNightController::Tod);
  t.field("sun", &DayNightController::sun);
  t.field("SunNight", &DayNightController::SunNight);
  t.field("SunDay", &DayNightController::SunDay);
  t.field("NightFogColor", &DayNightController::NightFogColor);
  t.field("DuskFogColor", &DayNightController::DuskFogColor);
  t.field("MorningFogColor", &DayNightController::MorningFogColor);
  t.field("MiddayFogColor", &DayNightController::MiddayFogColor);
  t.field("NightAmbientLight", &DayNightController::NightAmbientLight);
  t.field("DuskAmbientLight", &DayNightController::DuskAmbientLight);
  t.field("MorningAmbientLight", &DayNightController::MorningAmbientLight);
  t.field("MiddayAmbientLight", &DayNightController::MiddayAmbientLight);
  t.field("NightTint", &DayNightController::NightTint);
  t.field("DuskTint", &DayNightController::DuskTint);
  t.field("MorningTint", &DayNightController::MorningTint);
  t.field("MiddayTint", &DayNightController::MiddayTint);
  t.field("SkyBoxMaterial1", &DayNightController::SkyBoxMaterial1);
  t.field("rickshawLights", &DayNightController::rickshawLights);
  t.field("rain", &DayNightController::rain);
}

namespace {
constexpr float kHeadlightFull = 10;
// Seconds the fade has before the headlight object is switched off. From full strength about
// e^(-5/3), a fifth, is left by then.
constexpr double kLightsOffAfter = 5;
}  // namespace

// Gives an empty reference when the stored choice has no entry in rickshawLights; callers test for
// that.
rk::Ref<rk::SceneObject> DayNightController::playersHeadlight() const {
  const int c = selectedRickshaw(engine().store());
  if (c < 0 || static_cast<std::size_t>(c) >= rickshawLights.size()) return {};
  return rickshawLights[static_cast<std::size_t>(c)];
}

void DayNightController::onStart() {
  if (auto headlight = playersHeadlight()) lightObj = headlight->getComponent<rk::Light>();
}

void DayNightController::onRedraw() {
  const float dt = engine().time().deltaTime();
  Tod = slider2 * 24;
  slider += dt / 1000;
  if (sun) sun->color = rk::lerp(SunNight, SunDay, slider * 2);
  // At exactly the peak the folded position keeps the value it had.
  if (slider != 0.6f) slider2 = slider < 0.6f ? slider : 1.2f - slider;
  // The folded position is also about 0 here, so the restart causes no jump in the hour.
  if (slider >= 1.2f) slider = 0;
  // Zero at a folded position of 0.2, which is 4:48, and 0.8 at the peak.
  if (sun) sun->intensity = (slider2 - 0.2f) * 2;
}

void DayNightController::onFrame() {
  // The bounds are strict: at exactly 4, 6 or 8, and from 12 on, the last phase's light stays.
  if (Tod < 4) {
    if (rain) rain->setActive(false);
    if (!once) {
      activeLights();
      once = true;
    }
    fadeHeadlightIn();
    paint(NightTint, NightAmbientLight, NightFogColor, 0);
  } else if (Tod > 4 && Tod < 6) {
    // Maps hours 4 to 6 onto 0 to 1: hour 5 gives 0.5.
    const float t = Tod * 0.5f - 2;
    // Coming up from night, once is already set and this is skipped. It runs when the clock comes
    // down from morning, and that brings the evening rain.
    if (!once) {
      if (rain) rain->setActive(true);
      activeLights();
      once = true;
    }
    fadeHeadlightIn();
    paint(rk::lerp(NightTint, DuskTint, t), rk::lerp(NightAmbientLight, DuskAmbientLight, t),
          rk::lerp(NightFogColor, DuskFogColor, t), t);
  } else if (Tod > 6 && Tod < 8) {
    const float t = Tod * 0.5f - 3;
    // True only when coming up from night, so rain starts here in the morning but not on the way
    // back down.
    if (once) {
      if (rain) rain->setActive(true);
      goToMorning();
    }
    fadeHeadlightOut();
    paint(rk::lerp(DuskTint, MorningTint, t), rk::lerp(DuskAmbientLight, MorningAmbientLight, t),
          rk::lerp(DuskFogColor, MorningFogColor, t), t);
  } else if (Tod > 8 && Tod < 12) {
    const float t = Tod * 0.5f - 4;
    if (rain) rain->setActive(false);
    // The phase from 6 to 8 has normally cleared once already; this covers a clock that jumped
    // past it.
    if (once) goToMorning();
    fadeHeadlightOut();
    paint(rk::lerp(MorningTint, MiddayTint, t),
          rk::lerp(MorningAmbientLight, MiddayAmbientLight, t),
          rk::lerp(MorningFogColor, MiddayFogColor, t), 1);
  }
}

void DayNightController::goToMorning() {
  once = false;
  activeLight = false;
  invoke("lightsOff", kLightsOffAfter);
}

// Closes about a third of the remaining gap per second: from 0, a frame of 0.3 s adds 1.
void DayNightController::fadeHeadlightIn() {
  if (!lightObj || !activeLight || lightObj->intensity >= kHeadlightFull) return;
  lightObj->intensity =
      rk::lerp(lightObj->intensity, kHeadlightFull, engine().time().deltaTime() / 3);
}

void DayNightController::fadeHeadlightOut() {
  if (!lightObj || activeLight || lightObj->intensity <= 0) return;
  lightObj->intensity = rk::lerp(lightObj->intensity, 0.0f, engine().time().deltaTime() / 3);
}

void DayNightController::paint(rk::Color tint, rk::Color ambient, rk::Color fog, float blend) {
  rk::RenderSettings& settings = engine().renderSettings();
  // The sky the lighting uses now, fetched afresh: it need not be the tinted one.
  if (settings.skybox) settings.skybox->floats["_Blend"] = blend;
  if (SkyBoxMaterial1) SkyBoxMaterial1->colors["_Tint"] = tint;
  settings.ambientLight = ambient;
  settings.fogColor = fog;
}

// The object must be active for its light to show, and activeLight then lets fadeHeadlightIn raise
// the intensity.
void DayNightController::activeLights() {
  if (auto headlight = playersHeadlight()) headlight->setActive(true);
  activeLight = true;
}

void DayNightController::lightsOff() {
  if (auto headlight = playersHeadlight()) headlight->setActive(false);
}

}  // namespace rickshaw
