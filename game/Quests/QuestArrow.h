#pragma once
// A quest bubble that is a spinning arrow: it bobs up and down from when it is set up and turns
// about `_rotateDir` every frame, instead of showing a text.

#include <glm/vec3.hpp>

#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "game/Quests/QuestBubble.h"

namespace game {

class QuestArrow : public QuestBubble {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void OnSet() override;
  void Update() override;

 private:
  float _rotateSpeed = 3.0f;                           ///< Spin, degrees per second, default 3.
  glm::vec3 _rotateDir{0.0f, 1.0f, 0.0f};              ///< Spin axis in the bubble's own space.
  float _upDownYMod = 1.0f;                            ///< Bob height, world units, default 1.
  float _upDownDuration = 1.0f;                        ///< Seconds of one way of the bob, default 1.
  engine::Ease _upDownEase = engine::Ease::InOutQuad;  ///< Easing of the bob.

  engine::Tween _bob;
};

}  // namespace game
