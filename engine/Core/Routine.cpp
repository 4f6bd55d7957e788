/*
 * Runs coroutines in steps across frames. Start takes over a routine's frame and resumes it to its
 * first wait; each wait calls SetWait, which records in the shared RoutineState what to wait for
 * and which coroutine to resume. Tick, called for the normal and the end-of-frame phase, checks
 * those records and resumes the routines that are due. Awaiting a nested routine moves the leaf
 * down to the child, and its end moves it back to the parent. Frames are destroyed when the root
 * finishes or is stopped, but not while it is running.
 */
#include "engine/Core/Routine.h"

#include <cassert>

#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"

namespace engine {

namespace detail {

RoutineState::~RoutineState() { DestroyFrames(); }

void RoutineState::DestroyFrames() {
  // Destroying the root frame destroys the nested routines it is awaiting (they are locals).
  if (root) root.destroy();
  // Cleared so that a second call, such as the one from the destructor, finds nothing left to
  // destroy.
  root = {};
  leaf = {};
  condition = nullptr;
}

void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> cond) {
  RoutineState* st = h.promise().state;
  assert(st && "co_await on a routine that was not started with StartCoroutine");
  const TimeState& t = Engine::Current().Time();
  st->leaf = h;
  st->wait = kind;
  st->setFrame = t.frameCount;
  st->condition = std::move(cond);
  // A wait of 0.5 set at game time 10.0 stores 10.5, and Tick compares the clock with that.
  if (kind == WaitKind::GameSeconds) st->until = t.time + seconds;
  if (kind == WaitKind::RealSeconds) st->until = t.unscaledTime + seconds;
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine) {
  // Ownership of the frame moves to the state here; otherwise the Routine parameter would destroy
  // it when Start returns.
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  auto st = std::make_shared<RoutineState>();
  st->owner = owner;
  h.promise().state = st.get();
  st->root = h;
  st->leaf = h;
  _states.push_back(st);
  Resume(st);  // runs to its first wait, now
  return st;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& st) {
  if (!st || st->stopped) return;
  st->stopped = true;
  st->owner = nullptr;
  // A routine that stops itself is still executing in its frame, so destruction is left to Resume,
  // once control has come back.
  if (!st->running) st->DestroyFrames();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  // `state` may sit in the list, which the routine can grow: work on a copy.
  const std::shared_ptr<RoutineState> st = state;
  st->running = true;
  st->wait = WaitKind::None;
  st->condition = nullptr;
  // Copied first, because the coroutine changes st->leaf through SetWait or a nested await while
  // it runs.
  std::coroutine_handle<> leaf = st->leaf;
  leaf.resume();
  st->running = false;
  if (st->root && st->root.done()) {
    st->finished = true;
    auto root = Routine::Handle::from_address(st->root.address());
    if (auto ex = root.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
      } catch (...) {
        Log::Error("Exception in routine");
      }
    }
  }
  if (st->finished || st->stopped) st->DestroyFrames();
}

void RoutineScheduler::Tick(bool endOfFrame) {
  const TimeState& t = Engine::Current().Time();
  const double eps = 1e-6;
  const std::size_t count = _states.size();  // routines started during the tick wait for the next one
  for (std::size_t i = 0; i < count && i < _states.size(); ++i) {
    // Held by the list until its end (routines started meanwhile are added after it).
    RoutineState* st = _states[i].get();
    if (st->finished || st->stopped || st->running) continue;
    bool later = t.frameCount > st->setFrame;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::NextFrame:
        ready = !endOfFrame && later;
        break;
      // Has no frame check, so a wait set earlier in a frame ends in that same frame. One set
      // during this tick holds until the next end-of-frame tick, as each state is visited once per
      // tick.
      case WaitKind::EndOfFrame:
        ready = endOfFrame;
        break;
      case WaitKind::GameSeconds:
        ready = !endOfFrame && later && t.time + eps >= st->until;
        break;
      case WaitKind::RealSeconds:
        ready = !endOfFrame && later && t.unscaledTime + eps >= st->until;
        break;
      case WaitKind::Until:
        if (!endOfFrame && later) {
          try {
            ready = !st->condition || st->condition();
          } catch (const std::exception& e) {
            Log::Error(std::string("Exception in routine condition: ") + e.what());
            Stop(_states[i]);
          }
        }
        break;
      case WaitKind::None:
        break;
    }
    if (ready && !st->stopped) Resume(_states[i]);
  }
  std::erase_if(_states, [](const auto& s) { return s->finished || s->stopped; });
}

void RoutineScheduler::Clear() {
  // The list is moved out first, so destructors run by the dying frames cannot alter the one being
  // walked.
  auto states = std::move(_states);
  _states.clear();
  for (auto& s : states) {
    s->stopped = true;
    s->DestroyFrames();
  }
}

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // Control passes straight to the awaiting parent, without waiting for a tick. The leaf must
  // follow, since the child is done and cannot be resumed again. A root has no parent, and the
  // no-op coroutine returns control to Resume.
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = _handle.promise();
  // The child shares its parent's state, so a wait inside it suspends the whole chain under one
  // scheduler entry.
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->leaf = _handle;
  return _handle;
}

void Routine::await_resume() {
  // Rethrows a child's exception inside the parent, which may catch it; if no routine in the chain
  // does, it ends up in the root's promise and Resume logs it.
  if (_handle && _handle.promise().exception) std::rethrow_exception(_handle.promise().exception);
}

bool RoutineHandle::IsRunning() const {
  auto s = _state.lock();
  return s && !s->finished && !s->stopped;
}

void RoutineHandle::Stop() const {
  if (auto s = _state.lock()) {
    // Stop works on the state alone, so the current engine's scheduler can serve when the owner is
    // already cleared.
    if (s->owner)
      s->owner->World().Routines().Stop(s);
    else if (Engine* e = Engine::TryCurrent())
      e->Routines().Stop(s);
  }
}

}  // namespace engine
