#pragma once
// The eating room: a queue room where a dish jumps from `_spawnPoint` onto the table in front of
// each seated student (the landing place of its spot, by the spot's index); the student eats
// once it has landed, and the dish pops away when the meal ends.

#include <utility>
#include <vector>

#include "engine/Tween/Ease.h"
#include "game/Level/Activities/BaseStudentActivity.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace game {

class EatingRoom : public BaseStudentActivity {
 public:
  EatingRoom() { _activityType = StudentActivityType::Eating; }
  void Load(engine::FieldReader& r) override;

  /// The dish of a student that is eating (null when it has none).
  engine::GameObject* DishOf(const IStudent& student) const;

 protected:
  engine::Routine Activity(engine::Ref<IStudent> student) override;
  engine::Routine OnActivityEnds(engine::Ref<IStudent> student) override;

 private:
  const engine::Template* _chickenPrefab = nullptr;             ///< The dish (a template); none: no dishes.
  std::vector<engine::Ref<engine::Transform>> _chickenTargets;  ///< One landing place per spot, by the spot's index.
  engine::Ref<engine::Transform> _spawnPoint;                   ///< Where dishes are created (as its children).
  float _jumpDuration = 0.5f;                                   ///< Seconds of a dish's jump and turn. Default 0.5.
  float _jumpHeight = 1.5f;                                     ///< Height of a dish's jump, units. Default 1.5.
  engine::Ease _jumpEase = engine::Ease::InOutQuad;             ///< Easing of the jump. Default InOutQuad.

  std::vector<std::pair<engine::Ref<IStudent>, engine::Ref<engine::GameObject>>> _studentChicken;
};

}  // namespace game
