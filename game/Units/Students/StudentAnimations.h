#pragma once
// A student's animation state: eases the animator's layers ("Following", "Flying", "Eating",
// "Casting", "Book", "Feather") in and out, shows the book, feather and wand props, sets the idle
// casting pose and plays a spell effect on the casting clip's "OnSpellCast" event. Needs the
// Animator; switches the StepsAnimationsListener's footprints off while flying, eating or casting.

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class PopTransform;
class StepsAnimationsListener;

class StudentAnimations : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Eases layer `layerIndex` to weight 1 (f) or 0 over `_switchDuration`, replacing the layer's
  /// running change; `onComplete` runs when it ends (at once for a layer the animator lacks).
  void SwitchLayer(bool f, int layerIndex, std::function<void()> onComplete = {});
  void SetFollowing(bool f, std::function<void()> onComplete = {});
  void SetFlying(bool f, std::function<void()> onComplete = {});
  void SetEating(bool f, std::function<void()> onComplete = {});
  void SetCasting(bool f, std::function<void()> onComplete = {});
  void SetBook(bool f, std::function<void()> onComplete = {});
  void SetFeather(bool f, std::function<void()> onComplete = {});
  /// Sets "CastId"; -1 picks a random pose in [0, `_castings`).
  void SetRoomIdleCasting(int castId);
  void Trigger(std::string_view name);
  /// The casting clip's event: plays one random spell effect.
  void OnSpellCast();

  engine::Animator* GetAnimator() const { return _animator.Get(); }

  static const int CastId;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SwitchNamedLayer(bool f, std::string_view layer, std::function<void()> onComplete);
  void SetStepsEnabled(bool enabled);

  engine::Ref<engine::Animator> _animator;                    ///< The student's animator.
  float _switchDuration = 0.25f;                              ///< Seconds of a layer weight change, default 0.25.
  int _castings = 4;                                          ///< Idle casting poses to pick from, default 4.
  std::vector<engine::Ref<engine::ParticleSystem>> _effects;  ///< Spell effects, one played per cast.
  engine::Ref<PopTransform> _book;                            ///< Book prop of the study pose.
  engine::Ref<PopTransform> _feather;                         ///< Feather prop of the study pose.
  engine::Ref<engine::GameObject> _wand;                      ///< Wand, hidden while eating.
  engine::Ref<StepsAnimationsListener> _stepsAnimations;      ///< Footprint relay of the walk cycle.

  std::map<int, engine::Tween> _tweens;  // running weight change by layer index
};

}  // namespace game
