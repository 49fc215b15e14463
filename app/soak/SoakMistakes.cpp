/*
 * Holds the tables the soak draws its mistakes and moments from, and the functions behind their
 * rows. A mistake acts through the MistakeContext it is given and describes itself in `told`; left
 * empty, `told` means nothing was done, and the runner counts nothing. Lasting mistakes only set
 * seconds and controls, which the runner applies and runs down frame by frame. Random choices come
 * from the caller's generator, so a seed can repeat them.
 */
#include "app/soak/SoakMistakes.h"

#include <fmt/format.h>

#include "fuel/fuelFilling.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "rides/readyToSit.h"
#include "services/AdsManager.h"

namespace rickshaw::soak {

// Both ends can be drawn, and `low` must not exceed `high`: a caller picking an index needs a list
// that isn't empty.
int draw(std::mt19937_64& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

double drawReal(std::mt19937_64& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

namespace {

void usableButtons(const rk::SceneObject& o, std::vector<rk::Ref<rk::Button>>& out) {
  if (!o.activeInHierarchy()) return;
  // A button that can't be used is left out, but its children are still searched.
  if (auto b = o.getComponent<rk::Button>(); b && b->interactable && b->enabled()) out.push_back(b);
  for (const auto& child : o.children()) usableButtons(*child, out);
}

// Any shown button, the ones no role names included (pause, restart, home, the store's).
void tapAnyButton(MistakeContext& c) {
  std::vector<rk::Ref<rk::Button>> shown;
  for (const auto& root : c.engine.roots()) usableButtons(*root, shown);
  if (shown.empty()) return;
  auto& button = shown[static_cast<std::size_t>(draw(c.random, 0, int(shown.size()) - 1))];
  // Read before the tap, which may change the scene the path describes.
  const std::string path = button->object().path();
  rk::tap(button->object());
  c.taps.push_back(path);
  c.told = "taps " + path;
}

// Taps the first shown button that calls `step`; false when none shows.
bool tapStep(MistakeContext& c, const std::string& step) {
  std::vector<rk::Ref<rk::Button>> shown;
  // Gathered anew on each call, so a panel opened by the previous tap is searched too.
  for (const auto& root : c.engine.roots()) usableButtons(*root, shown);
  for (auto& b : shown)
    if (b->step == step) {
      c.taps.push_back(b->object().path());
      return rk::tap(b->object());
    }
  return false;
}

// As a player leaves a level: its menu button when one shows (the fail and complete panels), else
// pause and the pause panel's menu button; the back key when neither shows.
void quitToMenu(MistakeContext& c) {
  // The order matters: pause is tapped only if no menu button shows, and the second search runs
  // only after that tap succeeds. If it finds nothing, the back key follows with the pause already
  // tapped.
  if (tapStep(c, "onMenu") || (tapStep(c, "onPause") && tapStep(c, "onMenu"))) {
    c.told = "quits to the menu";
    return;
  }
  c.engine.device().pressBackKey();
  c.backPressed = true;
  c.told = "quits to the menu: no way shows, so presses the back key";
}

void pressBack(MistakeContext& c) {
  c.engine.device().pressBackKey();
  c.backPressed = true;
  c.told = "presses the back key";
}

void standIdle(MistakeContext& c) {
  // Replaces the time left rather than adding to it: 4 drawn with 10 to go leaves 4.
  c.holdSeconds = drawReal(c.random, 2, 25);
  c.told = fmt::format("stands idle for {:.1f} s (the phone, the buttons wait)", c.holdSeconds);
}

void wander(MistakeContext& c) {
  // Drawn once and held throughout; the runner writes these controls after the autopilot's update,
  // so they override its own.
  c.wanderSeconds = drawReal(c.random, 2, 10);
  c.wanderSteering = static_cast<float>(drawReal(c.random, -1, 1));
  c.wanderThrottle = static_cast<float>(drawReal(c.random, -0.5, 1));
  c.told = fmt::format("steers off the route for {:.1f} s (steering {:.2f}, throttle {:.2f})",
                       c.wanderSeconds, c.wanderSteering, c.wanderThrottle);
}

void restart(MistakeContext& c) {
  // Only a request: the runner reloads the level, and past its limit of restarts drops the mistake
  // uncounted.
  c.restart = true;
  c.told = "restarts the level";
}

// While the network fails, a video asked for never shows; the next toggle lets them show again.
void toggleFailingVideos(MistakeContext& c) {
  auto ads = AdsManager::Instance;
  if (!ads || !ads->network()) return;
  c.videosFailing = !c.videosFailing;
  ads->network()->setFailing(rk::adFormat::rewardedVideo, c.videosFailing);
  c.told = c.videosFailing ? "videos now fail to load" : "videos load again";
}

void skipShownVideo(MistakeContext& c) {
  auto ads = AdsManager::Instance;
  if (!ads || !ads->network() || !ads->network()->isShown(rk::adFormat::rewardedVideo)) return;
  ads->network()->skipVideo();
  // Tells the runner to write a note, since a scenario can't repeat the skip.
  c.videoSkipped = true;
  c.told = "skips the video";
}

bool refilling(const rk::Engine&) {
  return fuelFilling::startFilling;
}

// The passengers of the pickup point are walking to the rickshaw.
bool boarding(const rk::Engine&) {
  auto stop = readyToSit::instance;
  return stop && stop->isReached;
}

bool videoShown(const rk::Engine&) {
  auto ads = AdsManager::Instance;
  return ads && ads->network() && ads->network()->isShown(rk::adFormat::rewardedVideo);
}

}  // namespace

const std::vector<Mistake>& mistakes() {
  // Rows are drawn evenly, so a repeated row doubles its chance: 2 in 9 for a tap. The tap must
  // stay first, because the runner takes front() for its menu taps and for getting a stalled game
  // going.
  static const std::vector<Mistake> table = {
      {"tap any shown button", tapAnyButton},   {"tap any shown button", tapAnyButton},
      {"press the back key", pressBack},        {"stand idle", standIdle},
      {"steer off the route", wander},          {"steer off the route", wander},
      {"restart the level", restart},           {"videos fail or load again", toggleFailingVideos},
      {"skip the shown video", skipShownVideo},
  };
  return table;
}

const std::vector<Moment>& moments() {
  // MomentWatch tracks these by position; when two fall due on one frame, the earlier row goes
  // first.
  static const std::vector<Moment> table = {
      {"mid-refill", refilling}, {"mid-boarding", boarding}, {"mid-video", videoShown}};
  return table;
}

const std::vector<Mistake>& momentMistakes() {
  static const std::vector<Mistake> table = {{"restart the level", restart},
                                             {"quit to the menu", quitToMenu}};
  return table;
}

}  // namespace rickshaw::soak
