#pragma once
// Raises progresses when the level starts, for counters a new game must begin with (the train's
// `_progressToWork` before the enter table is bought). Needs the ProgressCallers it calls; each
// is called on the first frame, only while its counter is still at 0, so a loaded game is left
// as it was and the counter never grows past 1 from here.

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace game {

class ProgressCaller;

class ProgressCallerOnStart : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Start() override;

 private:
  std::vector<engine::Ref<ProgressCaller>> _callers;  ///< Called in order on the first frame while at 0.
};

}  // namespace game
