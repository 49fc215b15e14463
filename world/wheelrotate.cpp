#include "world/wheelrotate.h"

#include <bit>
#include <cstdint>

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(wheelrotate, t) {
  t.field("Xaxis", &wheelrotate::Xaxis);
  t.field("Yaxis", &wheelrotate::Yaxis);
  t.field("Zaxis", &wheelrotate::Zaxis);
  t.field("speed", &wheelrotate::speed);
  t.field("IsInFixedUpdate", &wheelrotate::IsInFixedUpdate);
  t.physicsStepsTogether(&wheelrotate::spinRun);
}

namespace {

// The last spin worked out: a vehicle's wheels start alike and spin by the same turn, step after
// step, so all but the first of them take its product and that product's normalised form from
// here, bit for bit. The turn is named by its axis and the bits of its angle, which make it.
struct Spin {
  rk::Quat from{1, 0, 0, 0};
  std::uint32_t degreeBits = 0;
  int axis = -1;  // none yet
  rk::Quat to{1, 0, 0, 0}, unit{1, 0, 0, 0};
};
thread_local Spin lastSpin;

// Out of line: the first wheel of a step, or one turned unlike the last.
[[gnu::noinline]] void respin(Spin& s, rk::Quat from, int axis, std::uint32_t degreeBits,
                              const rk::Quat& turn) {
  const rk::Quat to = from * turn;  // what rotateLocal(turn) hands over
  s = {from, degreeBits, axis, to, rk::Transform::unitOf(to)};
}

// Inlined: most wheels spin about one axis, and the call would cost as much as the cached spin.
[[gnu::always_inline]] inline void spin(rk::Transform& t, int axis, std::uint32_t degreeBits,
                                        const rk::Quat& turn) {
  Spin& s = lastSpin;
  // sameBits, in two words read straight from the transform.
  struct Words {
    std::uint64_t low, high;
  };
  const auto now = std::bit_cast<Words>(t.localRotation()), was = std::bit_cast<Words>(s.from);
  if (s.axis != axis || s.degreeBits != degreeBits || ((now.low ^ was.low) | (now.high ^ was.high)))
    respin(s, t.localRotation(), axis, degreeBits, turn);
  t.setLocalRotation(s.to, s.unit);
}

}  // namespace

[[gnu::always_inline]] inline void wheelrotate::spinBy(float seconds) {
  if (IsInFixedUpdate) return;
  const float degrees = speed * seconds;
  // By the bits: a turn of -0 degrees is not quite the turn of 0.
  const auto bits = std::bit_cast<std::uint32_t>(degrees);
  if (bits != std::bit_cast<std::uint32_t>(turnDegrees_)) {
    turnDegrees_ = degrees;
    turnX_ = rk::turnAbout(rk::kRight, degrees);
    turnY_ = rk::turnAbout(rk::kWorldUp, degrees);
    turnZ_ = rk::turnAbout(rk::kForward, degrees);
  }
  rk::Transform& t = object().transform();
  if (Xaxis) spin(t, 0, bits, turnX_);
  if (Yaxis) spin(t, 1, bits, turnY_);
  if (Zaxis) spin(t, 2, bits, turnZ_);
}

void wheelrotate::onPhysicsStep() {
  spinBy(object().engine().time().deltaTime());
}

// The wheels of a run share their engine, hence the step's length.
void wheelrotate::spinRun(rk::Behaviour* const* run, std::size_t count) {
  const float seconds = run[0]->object().engine().time().deltaTime();
  for (std::size_t i = 0; i < count; ++i)
    if (run[i]->hooksRun()) static_cast<wheelrotate*>(run[i])->spinBy(seconds);
}

}  // namespace rickshaw
