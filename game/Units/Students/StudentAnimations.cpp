/*
 * Turns simple on/off calls into eased animator layer weights, together with the props and
 * footprints that belong to each pose. The named setters go through SwitchNamedLayer, which looks
 * up the layer's index, to SwitchLayer, which keeps one tween per index in `_tweens`. Layers are
 * independent of each other, so turning one on doesn't turn another off; the caller must do that.
 * The footprint switch is shared, however, and the latest call decides it.
 */
#include "game/Units/Students/StudentAnimations.h"

#include <string>
#include <utility>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Services/Animator.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Utils/PopTransform.h"
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"

namespace game {

const int StudentAnimations::CastId = engine::Animator::StringToHash("CastId");

void StudentAnimations::Load(engine::FieldReader& r) {
  r.Field("_animator", _animator);
  r.Field("_switchDuration", _switchDuration);
  r.Field("_castings", _castings);
  r.Field("_effects", _effects);
  r.Field("_book", _book);
  r.Field("_feather", _feather);
  r.Field("_wand", _wand);
  r.Field("_stepsAnimations", _stepsAnimations);
}

void StudentAnimations::Awake() {
  if (!_animator) _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  // Registered here, so the animator has to be found first; without one, no spell effect follows
  // the casting clip.
  if (_animator) _animator->AddEventListener("OnSpellCast", this, [this] { OnSpellCast(); });
}

void StudentAnimations::OnDestroy() {
  // A pending change may carry a caller's `onComplete`, so changes are stopped here rather than
  // left to run past this component's life.
  for (auto& [layer, tween] : _tweens) tween.Kill();
  _tweens.clear();
}

void StudentAnimations::SwitchLayer(bool f, int layerIndex, std::function<void()> onComplete) {
  auto running = _tweens.find(layerIndex);
  if (running != _tweens.end()) running->second.Kill();

  engine::Animator* animator = _animator.Get();
  // Also catches the -1 that SwitchNamedLayer passes for a missing animator or layer. The callback
  // still runs, so a sequence waiting on it isn't stuck.
  if (!animator || layerIndex < 0 || layerIndex >= animator->LayerCount()) {
    if (running != _tweens.end()) _tweens.erase(running);
    if (onComplete) onComplete();
    return;
  }
  engine::Ref<engine::Animator> target = _animator;
  // Starts from the current weight, so reversing midway doesn't jump: a layer at 0.4 switched off
  // goes from 0.4 to 0, still over the full `_switchDuration`.
  engine::Tween tween = engine::DoVirtualFloat(animator->GetLayerWeight(layerIndex), f ? 1.0f : 0.0f, _switchDuration,
                                               [target, layerIndex](float w) {
                                                 // The reference is checked at each step because the
                                                 // animator can go away while the tween runs.
                                                 if (auto* a = target.Get()) a->SetLayerWeight(layerIndex, w);
                                               });
  tween.SetTarget(this);
  if (onComplete) tween.OnComplete(std::move(onComplete));
  _tweens[layerIndex] = tween;
}

void StudentAnimations::SwitchNamedLayer(bool f, std::string_view layer, std::function<void()> onComplete) {
  const int index = _animator ? _animator->GetLayerIndex(layer) : -1;
  if (_animator && index < 0)
    engine::Log::Warning(GetGameObject().GetName() + ": the animator has no layer \"" + std::string(layer) + "\"");
  SwitchLayer(f, index, std::move(onComplete));
}

void StudentAnimations::SetStepsEnabled(bool enabled) {
  if (_stepsAnimations) _stepsAnimations->CanSpawn = enabled;
}

void StudentAnimations::SetFollowing(bool f, std::function<void()> onComplete) {
  SetStepsEnabled(!f);
  SwitchNamedLayer(f, "Following", std::move(onComplete));
}

void StudentAnimations::SetFlying(bool f, std::function<void()> onComplete) {
  SetStepsEnabled(!f);
  SwitchNamedLayer(f, "Flying", std::move(onComplete));
}

void StudentAnimations::SetEating(bool f, std::function<void()> onComplete) {
  SetStepsEnabled(!f);
  // The wand switches at once, while the layer is still easing.
  if (_wand) _wand->SetActive(!f);
  SwitchNamedLayer(f, "Eating", std::move(onComplete));
}

void StudentAnimations::SetCasting(bool f, std::function<void()> onComplete) {
  SetStepsEnabled(!f);
  SwitchNamedLayer(f, "Casting", std::move(onComplete));
}

void StudentAnimations::SetBook(bool f, std::function<void()> onComplete) {
  if (_book) _book->Show(f, false, {}, 0.3f);
  SwitchNamedLayer(f, "Book", std::move(onComplete));
}

void StudentAnimations::SetFeather(bool f, std::function<void()> onComplete) {
  if (_feather) _feather->Show(f, false, {}, 0.3f);
  SwitchNamedLayer(f, "Feather", std::move(onComplete));
}

void StudentAnimations::SetRoomIdleCasting(int castId) {
  // With `_castings` at 4 the draw gives 0 to 3. Any other `castId` is passed on unchecked.
  if (castId == -1) castId = engine::Random::Of(*this).Range(0, _castings);
  if (_animator) _animator->SetInteger(CastId, castId);
}

void StudentAnimations::Trigger(std::string_view name) {
  if (_animator) _animator->SetTrigger(name);
}

void StudentAnimations::OnSpellCast() {
  if (_effects.empty()) return;
  const int i = engine::Random::Of(*this).Range(0, static_cast<int>(_effects.size()));
  // An empty slot can be drawn too; that cast then plays nothing.
  if (auto* effect = _effects[static_cast<std::size_t>(i)].Get()) effect->Play();
}

}  // namespace game
