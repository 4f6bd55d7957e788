#pragma once
// The pointer over a student that a tutorial step points at: spins about `_rotateDir` and bobs up
// and down while shown. A PopTransform, shown and hidden by its student.

#include <glm/vec3.hpp>

#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/PopTransform.h"

namespace game {

class StudentTopDownPointer : public PopTransform {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Start() override;
  void Update() override;
  void OnShown() override;
  void OnHided() override;

 private:
  float _rotateSpeed = 3.0f;                         ///< Spin, degrees per second, default 3.
  glm::vec3 _rotateDir{0.0f, 1.0f, 0.0f};            ///< Spin axis in world space, default up.
  float _upDownYMod = 1.0f;                          ///< Bob height above the resting height, world units, default 1.
  float _upDownDuration = 1.0f;                      ///< Seconds of one way of the bob, default 1.
  engine::Ease _upDownEase = engine::Ease::OutQuad;  ///< Easing of the bob.

  engine::Tween _tween;
  float _height = 0.0f;  // resting world height
};

}  // namespace game
