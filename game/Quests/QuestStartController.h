#pragma once
// A one-time starting gift: in a run that began with `_startProgress` at 0, the first progress
// broadcast after `_rewardCaller`'s counter reached `_rewardMinLevel` adds `_moneyReward` to the
// balance. Not remembered in the save.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace game {

class MoneySO;
class ProgressCaller;
class ProgressEvent;

class QuestStartController : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Start() override;

 private:
  engine::Routine ArmRoutine();
  void OnProgress(const std::string& name);

  engine::Ref<ProgressCaller> _startProgress;  ///< Its counter must be 0 at scene start for the gift to be armed.
  int _moneyReward = 10;                       ///< The gift, money, default 10.
  MoneySO* _moneySo = nullptr;                 ///< The balance the gift goes to.
  engine::Ref<ProgressCaller> _rewardCaller;   ///< The counter that earns the gift.
  int _rewardMinLevel = 5;                     ///< Level of `_rewardCaller` that earns it, default 5.
  ProgressEvent* _progressEvent = nullptr;     ///< The progress broadcast.

  engine::ScopedConnection _progressConnection;
};

}  // namespace game
