#pragma once
// The cooking room: a queue room whose seated students cast spells over a pot, changing pose now
// and then, each with the prop of its spot (`_visualItems`, by the spot's index) shown meanwhile.

#include <vector>

#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Utils/FloatRange.h"

namespace game {

class PopTransform;

class CookingRoom : public BaseStudentActivity {
 public:
  CookingRoom() { _activityType = StudentActivityType::Cooking; }
  void Load(engine::FieldReader& r) override;

 protected:
  engine::Routine Activity(engine::Ref<IStudent> student) override;
  engine::Routine OnActivityEnds(engine::Ref<IStudent> student) override;

 private:
  PopTransform* PropOf(const IStudent& student) const;

  FloatRange _switchBetweenCastingsTimeRange{2.0f, 4.0f};  ///< Seconds between two casting poses. Default 2..4.
  std::vector<int> _castings;  ///< Casting pose ids to pick from; empty: any of the animator's.
  std::vector<engine::Ref<PopTransform>> _visualItems;  ///< One prop per spot, by the spot's index in `_points`.
};

}  // namespace game
