#pragma once
// The 3D arrow beside the player that points at the current step's target: it keeps
// `_distance` ahead of the player toward the target and pops away when the player is near and
// the target is on screen. Shown only while the step's hero-arrow rules hold and the balance
// covers the step's plate. Listens to the quest-updated channel and the balance; the arrow is
// detached on creation and moves in world space.

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

struct Quest;
struct QuestData;
class MoneySO;
class PlayerRefSO;
class QuestsControllerRefSO;
class QuestUpdatedEventSO;

class QuestDirectionalArrow : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;
  /// The arrow moved and turned (null without one).
  const engine::Transform* ShownObject() const { return _arrow.Get(); }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnMoneyChanged();
  void OnQuestUpdated(Quest* quest, QuestData* step);
  void CheckVisibility();

  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;  ///< The quest line's announcements.
  engine::Ref<engine::Transform> _arrow;              ///< The arrow moved and turned.
  float _distance = 1.5f;                             ///< Ahead of the player, world units, default 1.5.
  PlayerRefSO* _player = nullptr;                     ///< The player.
  glm::vec3 _rotMod{0.0f};                            ///< Extra turn after facing the target, Euler degrees.
  float _hideDistance = 2.0f;  ///< Near the target within this (world units) it may hide, default 2.
  float _height = 0.5f;        ///< The arrow's world height, default 0.5.
  float _arrowSpeed = 25.0f;   ///< Catch-up fraction per second, default 25.
  QuestsControllerRefSO* _questsControllerRef = nullptr;  ///< The quest line (money check).
  MoneySO* _moneySo = nullptr;                            ///< The balance.

  engine::Ref<engine::Transform> _target;
  bool _hidden = false;
  glm::vec3 _initialScale{1.0f};
  engine::Ref<engine::Camera> _camera;
  QuestData* _questData = nullptr;
  bool _hasEnoughMoney = false;

  engine::ScopedConnection _updatedConnection;
  engine::ScopedConnection _moneyConnection;
};

}  // namespace game
