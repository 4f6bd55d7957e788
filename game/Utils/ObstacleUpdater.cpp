/*
 * Restarts the navigation obstacle after a finished show: Awake subscribes to the pop, whose event
 * starts the routine.
 */
#include "game/Utils/ObstacleUpdater.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Navigation/NavMeshObstacle.h"
#include "game/Utils/PopTransform.h"

namespace game {

void ObstacleUpdater::Load(engine::FieldReader& r) {
  r.Field("_popTransform", _popTransform);
  r.Field("_obstacle", _obstacle);
}

void ObstacleUpdater::Awake() {
  if (PopTransform* pop = _popTransform.Get())
    _poppedConnection = pop->OnPopped.Subscribe(this, &ObstacleUpdater::OnPopped);
}

void ObstacleUpdater::OnPopped(bool shown) {
  // Hides are ignored, and so are shows that finish while this object is inactive.
  if (shown && GetGameObject().ActiveInHierarchy()) StartCoroutine(RefreshRoutine());
}

engine::Routine ObstacleUpdater::RefreshRoutine() {
  engine::Ref<engine::NavMeshObstacle> obstacle = _obstacle;
  if (!obstacle) co_return;
  obstacle->SetEnabled(false);
  co_await engine::NextFrame();
  // Tested again because the obstacle may have gone during the frame's wait.
  if (obstacle) obstacle->SetEnabled(true);
}

}  // namespace game
