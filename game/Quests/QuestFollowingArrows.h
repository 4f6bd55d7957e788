#pragma once
// A trail of arrows along the walking path from the player to the current step's target: the
// navigation path's corners, trimmed at both ends, carry an arrow every
// `_distanceBetweenArrows`, each turned toward the target. Shown while the step's hero-arrow
// rules hold and the balance covers the step's plate, after the step's BeforeDelay. Arrows are
// copies of `_arrow` (a QuestFollowingArrow), `_warmupAmount` made up front, more on demand.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Navigation/NavMeshPath.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class ParticleSystem;
class Template;
class Transform;
}  // namespace engine

namespace game {

struct Quest;
struct QuestData;
class MoneySO;
class PlayerRefSO;
class QuestsControllerRefSO;
class QuestUpdatedEventSO;

/// One arrow of the trail: pops in and out, and leaves a puff of the shared effect when it goes.
class QuestFollowingArrow : public engine::Component {
 public:
  void InitEffect(engine::ParticleSystem* effect, const glm::vec3& effectOffset);
  void Show();
  void Hide();
  bool IsShowing() const { return _isShowing; }

 protected:
  void Awake() override;

 private:
  bool _isHiding = true;  // starts hidden (scale 0)
  bool _isShowing = false;
  glm::vec3 _initialScale{1.0f};
  glm::vec3 _effectOffset{0.0f};
  engine::Ref<engine::ParticleSystem> _effect;
};

class QuestFollowingArrows : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  const std::vector<engine::Ref<QuestFollowingArrow>>& Arrows() const { return _active; }
  /// The trail's points of the last drawing (path corners trimmed and spaced, raised).
  const std::vector<glm::vec3>& Points() const { return _points; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnQuestUpdated(Quest* quest, QuestData* step);
  void OnMoneyChanged();
  void CheckState();
  void Draw();
  void HideFrom(std::size_t first);
  QuestFollowingArrow* ArrowAt(std::size_t index);
  QuestFollowingArrow* MakeArrow();

  PlayerRefSO* _player = nullptr;                     ///< The player.
  const engine::Template* _arrow = nullptr;           ///< Template of one arrow (a QuestFollowingArrow).
  float _height = 2.0f;                               ///< Arrows' height above the path, world units, default 2.
  glm::vec3 _rotOffset{0.0f};                         ///< Added to each arrow's facing (y tilts it).
  float _offsetFromPlayer = 0.5f;                     ///< Trail trimmed at the player's end, world units, default 0.5.
  float _offsetFromTarget = 0.5f;                     ///< Trail trimmed at the target's end, world units, default 0.5.
  float _distanceBetweenArrows = 1.0f;                ///< Spacing along the path, world units, default 1 (> 0).
  int _warmupAmount = 30;                             ///< Arrows made on creation, default 30 (>= 0).
  engine::Ref<engine::ParticleSystem> _hideEffect;    ///< Played where an arrow goes (optional).
  glm::vec3 _effectOffset{0.0f};                      ///< From the arrow to its puff.
  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;  ///< The quest line's announcements.
  MoneySO* _money = nullptr;                          ///< The balance.
  QuestsControllerRefSO* _questsControllerRef = nullptr;  ///< The quest line (money check).
  float _speed = 30.0f;                                   ///< Catch-up fraction per second, default 30.

  engine::NavMeshPath _path;
  std::vector<engine::Ref<QuestFollowingArrow>> _active;
  std::vector<glm::vec3> _points;
  bool _isEnabled = false;
  bool _hasEnoughMoney = true;
  QuestData* _questData = nullptr;
  float _delay = 0;

  engine::ScopedConnection _updatedConnection;
  engine::ScopedConnection _moneyConnection;
};

}  // namespace game
