#pragma once
// The level-up window: at each player level-up it pays that level's reward into the balance
// silently, fades in with the level, the previews of what the level opens and the reward, and
// holds the reveal queue while shown. Continue (`_continueButton`) lets the money display catch
// up and hides it. A level gained while it is shown keeps its reward too and is shown next,
// after continue. Needs a CanvasGroup; listens to `_playerLevelUpEvent`.

#include <deque>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class LevelUpUnlocksSO;
class MoneySO;
class PlayerLevelUpEvent;

class LevelUpUI : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Bound to the continue button: the money display shows the reward, then the window hides
  /// (and shows the next level gained meanwhile, if any).
  void OnContinueClick();

  bool IsShown() const { return _shown; }
  /// The continue button (null without one).
  engine::Button* ContinueButton() const { return _continueButton.Get(); }
  /// The level counter the window shows (0 while hidden).
  int ShownLevel() const { return _shown ? _shownLevel : 0; }
  /// Levels gained while shown, waiting for their turn (counters, oldest first).
  const std::deque<int>& WaitingLevels() const { return _waiting; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLevelUp();
  void Show(int level);
  void Hide();

  LevelUpUnlocksSO* _unlocks = nullptr;               ///< Reward and previews of each level-up (required to ever show).
  std::string _playerLevelProgress = "PlayerLevel";   ///< The progress holding the player level. Default "PlayerLevel".
  PlayerLevelUpEvent* _playerLevelUpEvent = nullptr;  ///< The level-up broadcast (required to ever show).
  std::vector<engine::Ref<engine::Image>> _preview;   ///< Picture slots, in order.
  std::vector<engine::Ref<engine::Text>> _name;       ///< Name slots, at least as many as `_preview`.
  engine::Ref<engine::Text> _rewardText;              ///< The reward, short number format.
  MoneySO* _money = nullptr;                          ///< Balance the reward goes to (required for the reward).
  engine::Ref<engine::CanvasGroup> _canvasGroup;      ///< Fades and locks the window (required).
  float _delayToShow = 0.35f;                         ///< Seconds before the fade-in starts. Default 0.35, at least 0.
  engine::Ref<engine::GameObject> _andMore;           ///< Shown when a level opens more than there are slots.
  std::string _namePrefix = "Unlock";                 ///< First line of every name slot. Default "Unlock".
  engine::Ref<engine::Text> _levelText;               ///< The level reached, as the player counts it.
  engine::Ref<engine::Button> _continueButton;        ///< Calls OnContinueClick.

  bool _shown = false;
  int _shownLevel = 0;
  std::deque<int> _waiting;  // levels gained while shown, their rewards paid already
  engine::Tween _showTween;
  engine::ScopedConnection _levelUpConnection;
  engine::ScopedConnection _continueConnection;
};

}  // namespace game
