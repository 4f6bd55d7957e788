#pragma once
// The spinning arrow over an upgrade plate whose purchase is a quest step (IsEarn): shown while
// that step is current and the player is not standing close, removed once the step is done.
// Reads the step from its UpgradeModule's quest catalogue; listens to the progress broadcast
// and watches the player's distance every physics step.

#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Transform;
}

namespace game {

struct QuestData;
class PlayerRefSO;
class ProgressEvent;
class QuestsControllerRefSO;
class UpgradeModule;

class QuestUpgradePlateArrow : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;
  /// Finds the step of the module's counter and shows the arrow's state.
  void Set();
  bool IsShown() const;
  /// The arrow object (null without one).
  const engine::Transform* ShownObject() const { return _bubble.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool ShouldShow() const;
  bool IsActiveAndSet() const;
  void UpdateState();
  void Show();
  void Hide();
  void OnProgress(const std::string& name);
  engine::Routine StartRoutine();
  engine::Routine LaterUpdateRoutine();

  engine::Ref<UpgradeModule> _upgradeModule;              ///< The plate's module (its counter and catalogue).
  bool _setOnAwake = true;                                ///< Set() once the line is there, else start hidden.
  QuestsControllerRefSO* _questsControllerRef = nullptr;  ///< The quest line.
  engine::Ref<engine::Transform> _bubble;                 ///< The arrow object (bobs and spins).
  ProgressEvent* _progressEvent = nullptr;                ///< The progress broadcast.
  float _rotateSpeed = 3.0f;                              ///< Spin, degrees per second, default 3.
  glm::vec3 _rotateDir{0.0f, 1.0f, 0.0f};                 ///< Spin axis in the arrow's own space.
  float _upDownYMod = 1.0f;                               ///< Bob height, world units, default 1.
  float _upDownDuration = 1.0f;                           ///< Seconds of one way of the bob, default 1.
  engine::Ease _upDownEase = engine::Ease::InOutQuad;     ///< Easing of the bob.
  PlayerRefSO* _playerRef = nullptr;                      ///< The player.
  float _minDistanceToHide = 1.0f;  ///< Hidden while the player is this close, world units, default 1.

  glm::vec3 _initialScale{1.0f};
  QuestData* _questData = nullptr;
  std::string _questName;
  bool _isPlayerClose = false;
  bool _isAboutToDisable = false;
  engine::Tween _bob;

  engine::ScopedConnection _progressConnection;
};

}  // namespace game
