#pragma once
// The HUD's player level: the level as the player counts it, "counted/next" and a bar of the
// way to the next level (full, without the amount, at the maximum level). Finds the level
// through `_levelProgressRef` once it is registered; pops the level label at each level-up.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LevelProgressRefSO;
class PlayerLevelUpEvent;

class LevelProgressView : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine WaitForLevelRoutine();
  void Render();
  void OnLevelUp();

  LevelProgressRefSO* _levelProgressRef = nullptr;  ///< Where the level registers (required).
  engine::Ref<engine::Text> _level;                 ///< The level, counter + 1.
  engine::Ref<engine::Text> _progressAmount;        ///< "counted/next"; hidden at the maximum level.
  engine::Ref<engine::Image> _fillBar;              ///< Fill 0..1 toward the next level.
  PlayerLevelUpEvent* _levelUpEvent = nullptr;      ///< Pops `_level` at each level-up.

  engine::ScopedConnection _updatedConnection;
  engine::ScopedConnection _levelUpConnection;
};

}  // namespace game
