/*
 * Builds a Recording while a play runs. From the start of a level to its end it is attached to the
 * engine in three ways: as a system that counts frames and samples the controls, as the input
 * listener, and through a hasher's step callback. All three write into level_, which joins the
 * recording only when the level ends.
 */
#include "app/replay/ReplayRecorder.h"

#include "platform/Ui.h"
#include "platform/Vehicle.h"

namespace rickshaw::replay {

ReplayRecorder::ReplayRecorder(Recording header) : recording_(std::move(header)) {}

// The engine holds pointers to this object while a level is open, so they are taken back here.
ReplayRecorder::~ReplayRecorder() {
  detach();
}

void ReplayRecorder::detach() {
  if (!engine_) return;
  engine_->removeSystem(*this);
  engine_->setInputListener(nullptr);
  hasher_.reset();
  engine_ = nullptr;
}

void ReplayRecorder::levelStarts(rk::Engine& engine, const std::string& scene, int index) {
  // A level still open is let go here, and what it gathered is dropped.
  detach();
  engine_ = &engine;
  level_ = {};
  level_.scene = scene;
  level_.index = index;
  lastStep_.reset();
  engine.addSystem(rk::SystemSlot::Input, *this);
  engine.setInputListener(this);
  hasher_.emplace(engine);
  hasher_->onStep = [this](long step, const hash::StepHash& h) { stepHashed(step, h); };
}

void ReplayRecorder::levelEnds(rk::Engine&, bool stopped) {
  if (!engine_) return;
  level_.stopped = stopped;
  // Read before detach(), which destroys the hasher.
  level_.steps = hasher_->steps();
  // With hashEvery 10 and 57 steps, steps 10 to 50 are already kept and 57 is added; with 60 steps
  // the last is there already.
  if (lastStep_ && (level_.hashes.empty() || level_.hashes.back().first != lastStep_->first))
    level_.hashes.push_back(*lastStep_);
  detach();
  recording_.played.push_back(std::move(level_));
  level_ = {};
}

void ReplayRecorder::stepHashed(long step, const hash::StepHash& h) {
  lastStep_.emplace(step, h);
  if (step % recording_.hashEvery == 0) level_.hashes.emplace_back(step, h);
}

void ReplayRecorder::buttonPressed(const rk::Button& button) {
  const auto buttons = button.object().getComponents<rk::Button>();
  int which = 0;
  // The index among the object's buttons, together with its path, is how ReplayPlayer finds the
  // button again.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].get() == &button) which = static_cast<int>(i);
  // Frames counted so far give the frame about to begin: 0 before the first, 10 after ten.
  level_.inputs.push_back(
      {.frame = level_.frames, .press = button.object().path(), .button = which});
}

void ReplayRecorder::backKeyPressed() {
  level_.inputs.push_back({.frame = level_.frames, .press = {}, .button = 0});
}

void ReplayRecorder::run(double) {
  ControlRun now;
  if (auto vehicle = rk::VehicleController::current) {
    now.driving = true;
    now.controls = vehicle->controls;
    now.engineRunning = vehicle->engineRunning;
  }
  ++level_.frames;
  // Frames that differ only in a field not compared here would merge and lose that difference.
  auto same = [](const ControlRun& a, const ControlRun& b) {
    return a.driving == b.driving && a.engineRunning == b.engineRunning &&
           a.controls.throttle == b.controls.throttle &&
           a.controls.steering == b.controls.steering &&
           a.controls.handbrake == b.controls.handbrake;
  };
  if (!level_.controls.empty() && same(level_.controls.back(), now))
    ++level_.controls.back().frames;
  else
    level_.controls.push_back(now);
}

}  // namespace rickshaw::replay
