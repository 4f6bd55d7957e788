#pragma once
// Drives every tween of an engine in the frame loop's tween phase (after routines, before
// navigation), in creation order. A tween made during a frame first moves in the next frame; one
// killed during the update (by a callback) is not moved again. Game-time tweens take the scaled
// frame time, SetUpdate(true) ones the real frame time.
//   Engine::Current().System<TweenSystem>()   // made on first use, also by the shortcuts

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"

namespace engine {

namespace detail {
class TweenCore;
}

class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;

  int Order() const override { return 100; }
  void Frame(float dt, float unscaledDt) override;

  /// Kills every running tween and sequence (OnKill fires; with `complete`, OnComplete first).
  void KillAll(bool complete = false);
  /// Kills the tweens and sequences whose target is `target` (not tweens nested in a sequence:
  /// those stop with their sequence). Returns how many were killed.
  int KillTweensOf(const Object* target, bool complete = false);
  int KillById(int id, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  /// Whether a live tween or sequence driven on its own has `target` as its target.
  bool IsTweening(const Object* target) const;
  /// Live tweens and sequences driven on their own (not nested ones).
  int ActiveCount() const;

  /// Starts driving a new tween from the next frame on; the shortcuts and Create() call this.
  void Add(std::shared_ptr<detail::TweenCore> core);

 private:
  void Compact();
  template <class Match>
  int KillMatching(Match&& match, bool complete);

  Engine& _engine;
  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;  // creation order
};

/// The current engine's TweenSystem::KillTweensOf (0 when no engine or no tweens).
int KillTweensOf(const Object* target, bool complete = false);
/// The current engine's TweenSystem::KillAll.
void KillAllTweens(bool complete = false);

namespace detail {
/// Registers a freshly made tween with the current engine's system and hands out its handle
/// (an empty handle, with an error line, when no engine exists).
std::shared_ptr<TweenCore> Launch(std::shared_ptr<TweenCore> core, float duration);
}  // namespace detail

}  // namespace engine
