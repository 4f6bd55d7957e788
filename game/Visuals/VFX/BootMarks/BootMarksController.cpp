/*
 * Awake builds the decal pool and subscribes to the two step events. Each step goes through Step,
 * which takes a decal from the pool, moves it to the foot and plays the puff. The decal returns
 * itself to the pool once faded, so nothing here tracks the decals in use.
 */
#include "game/Visuals/VFX/BootMarks/BootMarksController.h"

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Visuals/VFX/BootMarks/BootMarkDecalController.h"
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"

namespace game {

namespace {
constexpr int kPoolCapacity = 10;
constexpr int kPoolMaxSize = 10000;
}  // namespace

void BootMarksController::Load(engine::FieldReader& r) {
  r.Field("_animationsListener", _animationsListener);
  r.Field("_leftPoof", _leftPoof);
  r.Field("_rightPoof", _rightPoof);
  r.Field("_decal", _decal);
  r.Field("_leftDecalSpawnPosition", _leftDecalSpawnPosition);
  r.Field("_rightDecalSpawnPosition", _rightDecalSpawnPosition);
}

void BootMarksController::Awake() {
  // The callbacks create, activate, deactivate and destroy a decal. The first captures this, so
  // the pool must not be used after the controller is gone; OnDestroy drops it.
  _pool = std::make_shared<Pool>(
      [this] { return CreateDecal(); }, [](BootMarkDecalController& d) { d.GetGameObject().SetActive(true); },
      [](BootMarkDecalController& d) { d.GetGameObject().SetActive(false); },
      [](BootMarkDecalController& d) { d.World().Destroy(&d.GetGameObject()); }, true, kPoolCapacity, kPoolMaxSize);
  if (_animationsListener) {
    _leftStep = _animationsListener->OnLeftStep.Subscribe(this, &BootMarksController::OnLeftStep);
    _rightStep = _animationsListener->OnRightStep.Subscribe(this, &BootMarksController::OnRightStep);
  }
}

void BootMarksController::OnDestroy() {
  // Idle decals would otherwise stay behind as hidden objects for the rest of the level.
  if (_pool) _pool->Clear();
  // Releasing the pool makes the decals' weak pointers expire, which is how those still fading
  // learn to destroy themselves.
  _pool.reset();
}

int BootMarksController::IdleDecals() const { return _pool ? _pool->CountInactive() : 0; }

// Returns null when there is no template or it yields no decal; Step then places no print.
BootMarkDecalController* BootMarksController::CreateDecal() {
  if (!_decal) {
    engine::Log::Error("BootMarksController on '" + GetGameObject().GetName() + "' has no _decal template");
    return nullptr;
  }
  auto* decal = engine::Instantiate<BootMarkDecalController>(*_decal);
  // The decal keeps only a weak pointer, so pool and decals do not keep each other alive.
  if (decal) decal->SetPool(_pool);
  return decal;
}

void BootMarksController::OnLeftStep() { Step(_leftDecalSpawnPosition.Get(), _leftPoof.Get()); }

void BootMarksController::OnRightStep() { Step(_rightDecalSpawnPosition.Get(), _rightPoof.Get()); }

// Print and puff are independent: a foot without a spawn point still puffs, and one without a puff
// still leaves prints.
void BootMarksController::Step(engine::Transform* spawn, engine::ParticleSystem* poof) {
  if (spawn && _pool) {
    if (BootMarkDecalController* decal = _pool->Get())
      decal->GetTransform().SetPositionAndRotation(spawn->Position(), spawn->Rotation());
  }
  if (poof) poof->Play();
}

}  // namespace game
