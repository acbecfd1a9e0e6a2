#pragma once
// Routines: C++ coroutines the runtime steps once per frame, after Update.
//
//   engine::Routine Blink() {
//     light->SetOn(true);
//     co_await engine::WaitForSeconds(0.5f);  // scaled game time: pauses with time scale 0
//     light->SetOn(false);
//   }
//   StartCoroutine(Blink());
//
// Every wait resumes in a later frame than the one it was entered in.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0.0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine to its new owner (the runtime's scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter NextFrame() {
  return {{RoutineWait::Kind::NextFrame, 0.0, {}}};
}
// Resume once this many seconds of scaled game time have passed.
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{RoutineWait::Kind::ScaledSeconds, seconds, {}}};
}
// Resume once this many real seconds have passed, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{RoutineWait::Kind::RealSeconds, seconds, {}}};
}
// Resume in the first frame in which condition() is true (checked once per frame). Capture
// only pointers and plain values: with GCC 12, a shared_ptr captured here was released twice
// when the routine was destroyed mid-wait (the address sanitizer caught it).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0.0, std::move(condition)}};
}

}  // namespace engine
