/*
 * Splits a reward into pieces that fly as money images and pay on landing. Play fixes the number
 * of pieces, SpawnRoutine starts one PieceRoutine after another at random intervals, and each
 * piece then runs its own spread, flight, shrink and payment. The pieces share one counter of
 * money still to pay. Payment does not depend on the picture: without a template, holder or canvas
 * the same waits run and the money still arrives.
 */
#include "game/Quests/QuestMoneyEffectController.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Haptics.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/RectTransform.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Sound/Sounds.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

void QuestMoneyEffectController::Load(engine::FieldReader& r) {
  r.Field("_moneyImg", _moneyImg);
  r.Field("_holder", _holder);
  r.Field("_moneyTarget", _moneyTarget);
  r.Field("_startPos", _startPos);
  r.Field("_startPosRandomness", _startPosRandomness);
  // Together with the clamp in Play this keeps the piece count at 1 or more, which SpawnRoutine
  // divides by.
  r.Field("_minMaxMoneyAmount", _minMaxMoneyAmount, engine::Limit::AtLeast(1));
  r.Field("_spawnRate", _spawnRate);
  r.Field("_duration", _duration);
  // PieceRoutine divides by the drawn speed, so zero is not allowed.
  r.Field("_rotationSpeed", _rotationSpeed, engine::Limit::Above(0));
  r.Field("_rotationDuration", _rotationDuration);
  r.Field("_scaleDownInModMinus", _scaleDownInModMinus);
  r.Field("_moveEase", _moveEase);
  r.Field("_randomStartPointTargetMod", _randomStartPointTargetMod);
  r.Field("_moneySo", _moneySo);
}

void QuestMoneyEffectController::Play(int amount, int reward) {
  // The inner max keeps the clamp bounds in order when Max is set below Min: 8..5 acts as 8..8.
  amount = std::clamp(amount, _minMaxMoneyAmount.Min(), std::max(_minMaxMoneyAmount.Min(), _minMaxMoneyAmount.Max()));
  if (!GetGameObject().ActiveInHierarchy()) {
    // Nothing to show: pay at once rather than lose the reward.
    if (_moneySo) {
      _moneySo->SetValue(IntExtensions::SaturatingAdd(_moneySo->Value(), reward));
      MoneyLedger::Of(*this).Rewarded(reward);
    }
    return;
  }
  StartCoroutine(SpawnRoutine(amount, reward));
}

engine::Routine QuestMoneyEffectController::SpawnRoutine(int amount, int reward) {
  // Integer division leaves a remainder for the piece with the last index: 100 over 7 is 14 each,
  // so six pieces pay 84 and the last pays 16.
  const int piece = reward / amount;
  // Shared ownership, because pieces are still flying after this routine has ended.
  auto remaining = std::make_shared<int>(reward);
  for (int i = 0; i < amount; ++i) {
    StartCoroutine(PieceRoutine(i, amount, piece, remaining));
    co_await engine::WaitSeconds(_spawnRate.GetRandom());
  }
}

engine::Routine QuestMoneyEffectController::PieceRoutine(int index, int amount, int piece,
                                                         std::shared_ptr<int> remaining) {
  engine::RectTransform* holder = _holder.Get();
  engine::Canvas* canvas = holder ? holder->GetCanvas() : nullptr;
  engine::RectTransform* image = nullptr;
  if (_moneyImg && holder && canvas)
    image = engine::Instantiate<engine::RectTransform>(*_moneyImg, &holder->GetTransform());
  // Held as a Ref because the image may be destroyed during one of the waits below.
  engine::Ref<engine::RectTransform> imageRef(image);
  // Canvas points to the image's anchored position (the pivot placed on them).
  auto anchoredAt = [canvas, imageRef](glm::vec2 canvasPoint) {
    engine::RectTransform* img = imageRef.Get();
    return img ? img->AnchoredPositionForScreenPoint(canvas->CanvasToScreen(canvasPoint)) : glm::vec2(0.0f);
  };
  const glm::vec2 startCentre = _startPos ? _startPos->CanvasRect().Center() : glm::vec2(0.0f);
  const glm::vec2 targetCentre = _moneyTarget ? _moneyTarget->CanvasRect().Center() : startCentre;
  // Drawn once and used for both the tween and the wait, so the flight starts as the spread ends.
  const float spread = _rotationDuration.GetRandom();
  if (image) {
    engine::Transform& t = image->GetTransform();
    image->SetAnchoredPosition(
        anchoredAt(startCentre + engine::Random::Of(*this).InsideUnitCircle() * _startPosRandomness.GetRandom()));
    const glm::vec3 ownScale = t.LocalScale();
    TweenExtensions::DoPopUp(t, {.targetScale = ownScale, .fromZero = true});
    const glm::vec2 spreadTo =
        anchoredAt(startCentre + engine::Random::Of(*this).InsideUnitCircle() * _randomStartPointTargetMod.GetRandom());
    engine::To([imageRef] { return imageRef ? imageRef->AnchoredPosition() : glm::vec2(0.0f); },
               [imageRef](glm::vec2 p) {
                 if (imageRef) imageRef->SetAnchoredPosition(p);
               },
               spreadTo, spread, image)
        .SetEase(_moveEase);
    // The angle sets the spin's length: 180 degrees at 90 per second takes 2 s, which can run on
    // into the flight.
    const float angle = static_cast<float>(engine::Random::Of(*this).Range(0, 359));
    engine::DoLocalRotate(t, glm::vec3(0, 0, angle), angle / _rotationSpeed.GetRandom(),
                          engine::RotateMode::LocalAxisAdd);
  }
  co_await engine::WaitSeconds(spread);

  const float t = _duration.GetRandom();
  // Limited to the flight time so that the shrink's start, t - s, is not negative.
  const float s = std::min(_scaleDownInModMinus.GetRandom(), t);
  if (imageRef) {
    // Converted once at take-off; the flight does not follow a target that moves later.
    const glm::vec2 flyTo = anchoredAt(targetCentre);
    engine::To([imageRef] { return imageRef ? imageRef->AnchoredPosition() : glm::vec2(0.0f); },
               [imageRef](glm::vec2 p) {
                 if (imageRef) imageRef->SetAnchoredPosition(p);
               },
               flyTo, t, imageRef.Get())
        .SetEase(_moveEase);
  }
  // The shrink starts t - s into the flight, the sound at 0.85 t; the piece pays when both the
  // flight and the shrink end, at t.
  std::array<std::pair<float, int>, 2> moments{{{t - s, 0}, {0.85f * t, 1}}};
  // Either moment can come first: with t = 1, a shrink of 0.2 starts at 0.8, before the sound at
  // 0.85, while one of 0.1 starts at 0.9, after it.
  std::sort(moments.begin(), moments.end());
  const double flightStart = engine::Time::GameTime();
  for (const auto& [at, what] : moments) {
    // Measured from the flight's start, so a wait that overruns does not delay the later moments.
    const float wait = at - static_cast<float>(engine::Time::GameTime() - flightStart);
    if (wait > 0) co_await engine::WaitSeconds(wait);
    if (what == 0) {
      if (engine::RectTransform* img = imageRef.Get()) {
        // Ends a pop-up still running, which would otherwise write the same scale as the shrink.
        TweenExtensions::RegisteredSequence(img->GetTransform()).Kill();
        engine::DoScale(img->GetTransform(), 0.0f, s);
      }
    } else {
      Sounds::Play(*this, SoundType::Take, 1.0f + static_cast<float>(index) / 30.0f);
      engine::Haptics::Play(engine::HapticType::LightImpact);
    }
  }
  const float rest = t - static_cast<float>(engine::Time::GameTime() - flightStart);
  if (rest > 0) co_await engine::WaitSeconds(rest);

  if (*remaining > 0) {
    // Flight times vary, so the last index may land early; it then takes all that is left and
    // later pieces find zero and pay nothing.
    const int add = index == amount - 1 ? *remaining : std::min(piece, *remaining);
    *remaining -= add;
    if (_moneySo && add != 0) {
      _moneySo->SetValue(IntExtensions::SaturatingAdd(_moneySo->Value(), add));
      MoneyLedger::Of(*this).Rewarded(add);
    }
  }
  if (engine::RectTransform* img = imageRef.Get()) img->World().Destroy(&img->GetGameObject());
}

}  // namespace game
