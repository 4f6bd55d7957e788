/*
 * Shows a random emoji by chance and hides it again after a random delay. TryToShow makes the
 * draw, and the show and hide hooks start and stop the one countdown kept in _hideTween.
 */
#include "game/UI/EmojiController.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Random.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Image.h"

namespace game {

void EmojiController::Load(engine::FieldReader& r) {
  PopTransform::Load(r);
  r.Field("_image", _image);
  r.Field("_sprites", _sprites);
  r.Field("_delayToHide", _delayToHide);
  r.Field("_chanceToShow", _chanceToShow);
}

void EmojiController::TryToShow() {
  int draw = engine::Random::Of(*this).Range(0, 101);
  // With the default chance of 50, draws 0 to 49 show the bubble and 50 to 100 do not.
  if (_chanceToShow > static_cast<float>(draw)) Show(true);
}

void EmojiController::OnBeforeShow() {
  if (_image && !_sprites.empty())
    _image->SetSprite(
        _sprites[static_cast<std::size_t>(engine::Random::Of(*this).Range(0, static_cast<int>(_sprites.size())))]);
  // A countdown left from an earlier show would otherwise hide the new bubble too soon.
  _hideTween.Kill();
  _hideTween = engine::DelayedCall(
                   _delayToHide.GetRandom(), [this] { Show(false); }, true)
                   .SetTarget(this);
}

void EmojiController::OnBeforeHide() { _hideTween.Kill(); }

// The delayed call captures this, so it must not outlive the component.
void EmojiController::OnDestroy() { _hideTween.Kill(); }

}  // namespace game
