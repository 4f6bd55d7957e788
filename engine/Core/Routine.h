#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine DropRoutine() {
//     co_await WaitSeconds(0.5f);      // game time
//     co_await NextFrame();
//     co_await WaitUntil([&] { return _ready; });
//     co_await OtherRoutine();          // runs it to its end, starting at once
//   }
//   StartCoroutine(DropRoutine());
//
// Waits resume in the routine phase of the frame (after Update), except EndOfFrame which
// resumes after LateUpdate. Every wait but a nested routine lasts at least until the next
// frame. A routine stops when its owner's object is deactivated or destroyed, or by its handle.
//
// g++ 12 destroys a lambda written inside a `co_await` expression twice: capture by reference
// there (`WaitUntil([&] {...})`, the routine's frame outlives the wait), never by value a
// `Ref`, `std::string` or `shared_ptr` (see docs/engine.md).

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Routine;

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

struct RoutineState {
  Component* owner = nullptr;  // cleared when the owner goes
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // innermost suspended coroutine, the one to resume
  WaitKind wait = WaitKind::None;
  double until = 0;        // game or real time to resume at
  long long setFrame = 0;  // frame the wait was set in
  std::function<bool()> condition;
  bool running = false;  // inside resume()
  bool finished = false;
  bool stopped = false;
  ~RoutineState();
  void DestroyFrames();
};

class RoutineScheduler;

}  // namespace detail

/// Weak handle to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : _state(std::move(s)) {}
  bool IsRunning() const;
  void Stop() const;
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle& o) const {
    return !_state.owner_before(o._state) && !o._state.owner_before(_state);
  }

 private:
  friend class Component;
  std::weak_ptr<detail::RoutineState> _state;
};

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(_handle); }
  Handle Release() { return std::exchange(_handle, {}); }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

namespace detail {
// Sets the wait of the routine `h` belongs to; asserts it runs under the scheduler.
void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> cond);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

/// Seconds of game (scaled) time.
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::GameSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};

/// Seconds of real (unscaled) time.
struct WaitRealSeconds {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::RealSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};

/// Checked once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SetWait(h, detail::WaitKind::Until, 0, std::move(condition)); }
  void await_resume() const noexcept {}
};

/// Waits for a routine started elsewhere (by its handle) to end.
inline WaitUntil WaitRoutine(RoutineHandle handle) {
  return WaitUntil([handle] { return !handle.IsRunning(); });
}

namespace detail {
// Owns every running routine; resumed by the engine's frame loop.
class RoutineScheduler {
 public:
  std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
  void Stop(const std::shared_ptr<RoutineState>& state);
  /// Resumes routines whose wait is over. `endOfFrame` selects the end-of-frame phase.
  void Tick(bool endOfFrame);
  std::size_t Count() const { return _states.size(); }
  void Clear();

 private:
  void Resume(const std::shared_ptr<RoutineState>& state);
  std::vector<std::shared_ptr<RoutineState>> _states;
};
}  // namespace detail

}  // namespace engine
