/*
 * Splits a gift into an immediate burst and a credit made later by a coroutine. Each Give starts
 * its own routine, so overlapping gifts are all credited.
 */
#include "game/Backpack/MiniMoneyReward.h"

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Transform.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

void MiniMoneyReward::Load(engine::FieldReader& r) {
  r.Field("_playerRef", _playerRef);
  r.Field("_ps", _ps);
  r.Field("_money", _money);
  r.Field("_giveMoneyIn", _giveMoneyIn, engine::Limit::AtLeast(0));
}

void MiniMoneyReward::Give(int amount) {
  if (amount <= 0) return;
  Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  // Without a player the burst is skipped, but the credit still follows.
  if (_ps && player) engine::Instantiate(*_ps, player->GetTransform().Position(), engine::quat::Euler({-90, 0, 0}));
  StartCoroutine(GiveRoutine(amount));
}

engine::Routine MiniMoneyReward::GiveRoutine(int amount) {
  co_await engine::WaitRealSeconds(_giveMoneyIn);
  if (_money) {
    // The balance is read after the wait, so changes made during the delay are kept.
    _money->SetValue(IntExtensions::SaturatingAdd(_money->Value(), amount));
    MoneyLedger::Of(*this).Rewarded(amount);
  }
}

}  // namespace game
