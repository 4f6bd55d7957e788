/*
 * Pays a one-time reward early in the game's progress. Start arms a listener a frame later,
 * provided the start progress is still 0; each announcement then checks the reward caller's level,
 * and the first to find it high enough pays and disconnects.
 */
#include "game/Quests/QuestStartController.h"

#include <string>

#include "engine/Content/FieldReader.h"
#include "game/Level/ProgressCaller.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

void QuestStartController::Load(engine::FieldReader& r) {
  r.Field("_startProgress", _startProgress);
  r.Field("_moneyReward", _moneyReward);
  r.Field("_moneySo", _moneySo);
  r.Field("_rewardCaller", _rewardCaller);
  r.Field("_rewardMinLevel", _rewardMinLevel);
  r.Field("_progressEvent", _progressEvent);
}

void QuestStartController::Start() { StartCoroutine(ArmRoutine()); }

engine::Routine QuestStartController::ArmRoutine() {
  co_await engine::NextFrame();
  if (_startProgress && _startProgress->GetProgress() == 0 && _progressEvent)
    _progressConnection = _progressEvent->Subscribe(this, &QuestStartController::OnProgress);
}

void QuestStartController::OnProgress(const std::string& /*name*/) {
  // Returning here keeps the subscription, so the next announcement tries again.
  if (!_rewardCaller || _rewardCaller->GetProgress() < _rewardMinLevel) return;
  if (_moneySo) {
    _moneySo->SetValue(IntExtensions::SaturatingAdd(_moneySo->Value(), _moneyReward));
    MoneyLedger::Of(*this).Rewarded(_moneyReward);
  }
  // Letting go of the connection is what limits the reward to one payment.
  _progressConnection.Release();
}

}  // namespace game
