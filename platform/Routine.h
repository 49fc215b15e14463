#pragma once
// Waiting routines: member functions written as C++20 coroutines that return Routine and wait with
// `co_await waitSeconds(3)` (game time: stands still while the time scale is 0),
// `co_await waitRealSeconds(4.5)` (real time) or `co_await nextFrame()`.
//
//   rk::Routine gameplay::onFail() {
//     co_await rk::waitSeconds(3);
//     ...
//   }
//   co = startRoutine(onFail());
//
// A started routine runs at once up to its first wait. It ends when it returns, when stopped
// through its handle or by its behaviour, and when its object is hidden or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rk {

enum class WaitClock { Frame, Game, Real };

struct Wait {
  WaitClock clock = WaitClock::Frame;
  double seconds = 0;
};

inline Wait waitSeconds(double s) {
  return {WaitClock::Game, s};
}
inline Wait waitRealSeconds(double s) {
  return {WaitClock::Real, s};
}
inline Wait nextFrame() {
  return {WaitClock::Frame, 0};
}

class Routine {
 public:
  struct promise_type {
    Wait wait;
    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    std::suspend_always await_transform(Wait w) {
      wait = w;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine to the engine, which owns it from then on.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Names one started routine; stays safe to use (and to stop) after the routine has ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

}  // namespace rk
