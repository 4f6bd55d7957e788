#pragma once
// The emoji bubble that may pop up over a student just dropped by its leader: a random emoji,
// hidden again after a random delay of real time. A PopTransform; needs a UI image.

#include <string>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/PopTransform.h"

namespace engine {
class Image;
}

namespace game {

class EmojiController : public PopTransform {
 public:
  void Load(engine::FieldReader& r) override;

  /// Shows a bubble with a chance of `_chanceToShow` in 101 (a draw 0..100 below it).
  void TryToShow();

 protected:
  void OnBeforeShow() override;
  void OnBeforeHide() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Image> _image;    ///< Shows the emoji.
  std::vector<std::string> _sprites;    ///< The emojis (sprite names) to pick from.
  FloatRange _delayToHide{1.0f, 2.0f};  ///< Real seconds until the bubble hides, default 1..2.
  float _chanceToShow = 50.0f;          ///< Percent-like chance against a draw 0..100, default 50.

  engine::Tween _hideTween;
};

}  // namespace game
