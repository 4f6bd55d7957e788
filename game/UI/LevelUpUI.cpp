/*
 * Pays for each level-up at once but presents the levels one at a time. The event handler credits
 * the reward, then either opens the window or, if it is already open, puts the level in a queue;
 * the continue handler closes the window and opens it again for the oldest queued level. `_shown`
 * ties this together: it decides between showing and queueing, and it pairs each block of the
 * upgrade queue with one unblock.
 */
#include "game/UI/LevelUpUI.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiTweens.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/LevelUpUnlocksSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/UI/WindowFade.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/MoneyLedger.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {}  // namespace

void LevelUpUI::Load(engine::FieldReader& r) {
  r.Field("_unlocks", _unlocks);
  r.Field("_playerLevelProgress", _playerLevelProgress);
  r.Field("_playerLevelUpEvent", _playerLevelUpEvent);
  r.Field("_preview", _preview);
  r.Field("_name", _name);
  r.Field("_rewardText", _rewardText);
  r.Field("_money", _money);
  r.Field("_canvasGroup", _canvasGroup);
  r.Field("_delayToShow", _delayToShow, engine::Limit::AtLeast(0));
  r.Field("_andMore", _andMore);
  r.Field("_namePrefix", _namePrefix);
  r.Field("_levelText", _levelText);
  r.Field("_continueButton", _continueButton);
  // Show fills both lists by the same index, so a picture slot without a name slot would present
  // an unlock without its name.
  if (_name.size() < _preview.size()) r.Fail("_name needs at least as many slots as _preview");
}

void LevelUpUI::Awake() {
  const std::string& name = GetGameObject().GetName();
  if (auto* group = _canvasGroup.Get()) {
    WindowFade::HideAtOnce(*group);
  } else {
    engine::Log::Error(name + ": LevelUpUI has no _canvasGroup");
  }
  if (!_unlocks) engine::Log::Error(name + ": LevelUpUI has no _unlocks; the window never shows");
  if (auto* button = _continueButton.Get())
    _continueConnection = button->OnClick.Subscribe(this, [this] { OnContinueClick(); });
  if (_playerLevelUpEvent)
    _levelUpConnection = _playerLevelUpEvent->Subscribe(this, &LevelUpUI::OnLevelUp);
  else
    engine::Log::Error(name + ": LevelUpUI has no _playerLevelUpEvent; the window never shows");
}

void LevelUpUI::OnDestroy() {
  _showTween.Kill();
  // A window destroyed while open has not passed through Hide, so its block on the queue is
  // released here.
  if (_shown) UpgradeWatcher::UnblockQueue(this);
  // Rewards of levels still waiting were paid at their level-up; the money display shows them.
  if (_money && (_shown || !_waiting.empty())) _money->TriggerValueUpdate();
}

void LevelUpUI::OnLevelUp() {
  const int level = SaveFile::Of(*this).GetProgress(_playerLevelProgress);
  // Entry 0 belongs to counter 1, so a counter of 0 has no entry, nor has one beyond the list.
  // Such a level-up pays nothing and opens nothing.
  if (!_unlocks || level == 0 || level > static_cast<int>(_unlocks->Items.size())) return;
  // The reward is in the balance at once, whether the window shows this level now or later.
  if (_money) {
    const int reward = _unlocks->Items[static_cast<std::size_t>(level - 1)].Reward;
    _money->AddSilent(reward);
    MoneyLedger::Of(*this).Rewarded(reward);
  } else
    engine::Log::Error(GetGameObject().GetName() + ": LevelUpUI has no _money; the level-up reward is lost");
  if (_shown)
    _waiting.push_back(level);
  else
    Show(level);
}

void LevelUpUI::Show(int level) {
  _shownLevel = level;
  const LevelUpUnlockItems& entry = _unlocks->Items[static_cast<std::size_t>(level - 1)];
  // The counter is one behind what the player reads: counter 3 uses entry 2 and is written as "4".
  if (auto* text = _levelText.Get()) text->SetText(std::to_string(level + 1));
  UpgradeWatcher::BlockQueue(this);
  _shown = true;
  if (engine::CanvasGroup* group = _canvasGroup.Get()) {
    WindowFade::Show(*group, _showTween, _delayToShow);
  }
  // Stops at the shorter list: 5 unlocks with 3 slots fill 3, and `_andMore` stands for the rest.
  const std::size_t shown = std::min(entry.Items.size(), _preview.size());
  for (std::size_t i = 0; i < shown; ++i) {
    if (auto* image = _preview[i].Get()) image->SetSprite(entry.Items[i].Preview);
    if (i < _name.size())
      if (auto* text = _name[i].Get()) text->SetText(_namePrefix + "\n" + entry.Items[i].Name);
  }
  if (auto* more = _andMore.Get()) more->SetActive(entry.Items.size() > _preview.size());
  if (auto* text = _rewardText.Get()) text->SetText(StringExtensions::PrettifyNumber(entry.Reward));
}

void LevelUpUI::OnContinueClick() {
  // AddSilent left the display behind; it catches up here, before the window goes.
  if (_money) _money->TriggerValueUpdate();
  Hide();
  if (_waiting.empty()) return;
  // Hide has cleared `_shown` by now, so Show blocks the queue afresh for this level. Its reward
  // was paid in OnLevelUp and is not added again.
  const int next = _waiting.front();
  _waiting.pop_front();
  Show(next);
}

void LevelUpUI::Hide() {
  if (!_shown) return;
  UpgradeWatcher::UnblockQueue(this);
  _shown = false;
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (!group) return;
  WindowFade::Hide(*group, _showTween);
}

}  // namespace game
