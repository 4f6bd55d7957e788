#pragma once
// Carves the walkable area anew after its object popped in: when the PopTransform reports a
// finished show, the navigation obstacle is switched off for one frame and on again, so it
// carves at the object's new size.

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class NavMeshObstacle;
}

namespace game {

class PopTransform;

class ObstacleUpdater final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;

 private:
  void OnPopped(bool shown);
  engine::Routine RefreshRoutine();

  engine::Ref<PopTransform> _popTransform;         ///< The pop reporting the shows.
  engine::Ref<engine::NavMeshObstacle> _obstacle;  ///< The obstacle refreshed.

  engine::ScopedConnection _poppedConnection;
};

}  // namespace game
