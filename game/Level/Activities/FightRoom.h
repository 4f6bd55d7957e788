#pragma once
// The fight room: a queue room whose seated students cast spells at each other, changing pose
// now and then.

#include <vector>

#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Utils/FloatRange.h"

namespace game {

class FightRoom : public BaseStudentActivity {
 public:
  FightRoom() { _activityType = StudentActivityType::Fight; }
  void Load(engine::FieldReader& r) override;

 protected:
  engine::Routine Activity(engine::Ref<IStudent> student) override;
  engine::Routine OnActivityEnds(engine::Ref<IStudent> student) override;

 private:
  FloatRange _switchBetweenCastingsTimeRange{2.0f, 4.0f};  ///< Seconds between two casting poses. Default 2..4.
  std::vector<int> _castings;  ///< Casting pose ids to pick from; empty: any of the animator's.
};

}  // namespace game
