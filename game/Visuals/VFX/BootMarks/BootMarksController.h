#pragma once
// Footprints behind a walking character: on each step its listener relays, places a fading
// decal at that foot and plays the foot's puff. Decals are recycled through a pool built here.
// Listens to the StepsAnimationsListener's OnLeftStep / OnRightStep from creation to destruction.

#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/ObjectPool.h"

namespace engine {
class ParticleSystem;
class Template;
class Transform;
}  // namespace engine

namespace game {

class BootMarkDecalController;
class StepsAnimationsListener;

class BootMarksController : public engine::Component {
 public:
  using Pool = engine::ObjectPool<BootMarkDecalController>;

  void Load(engine::FieldReader& r) override;

  /// Decals waiting in the pool (tests, debugging).
  int IdleDecals() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLeftStep();
  void OnRightStep();
  void Step(engine::Transform* spawn, engine::ParticleSystem* poof);
  BootMarkDecalController* CreateDecal();

  engine::Ref<StepsAnimationsListener> _animationsListener;  ///< Relays the walk cycle's steps.
  engine::Ref<engine::ParticleSystem> _leftPoof;             ///< Puff of the left foot.
  engine::Ref<engine::ParticleSystem> _rightPoof;            ///< Puff of the right foot.
  const engine::Template* _decal = nullptr;                ///< Footprint template (root has a BootMarkDecalController).
  engine::Ref<engine::Transform> _leftDecalSpawnPosition;  ///< Left foot: where its prints go.
  engine::Ref<engine::Transform> _rightDecalSpawnPosition;  ///< Right foot: where its prints go.

  // Shared with the decals (weakly), so a decal still fading when the feet are gone destroys itself.
  std::shared_ptr<Pool> _pool;
  engine::ScopedConnection _leftStep;  // the listener's steps, for this controller's life
  engine::ScopedConnection _rightStep;
};

}  // namespace game
