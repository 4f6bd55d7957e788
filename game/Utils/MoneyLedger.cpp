/*
 * Adds each reported amount to a running total of the engine's ledger; amounts are not checked, so
 * callers must report each movement exactly once.
 */
#include "game/Utils/MoneyLedger.h"

#include "engine/Core/Component.h"
#include "engine/Core/Time.h"
#include "game/Utils/GameService.h"

namespace game {

MoneyLedger& MoneyLedger::Get(engine::Engine& world) { return GameService<MoneyLedger>(world); }
MoneyLedger& MoneyLedger::Of(const engine::Component& component) { return Get(component.World()); }
MoneyLedger& MoneyLedger::Get() { return GameService<MoneyLedger>(); }

void MoneyLedger::PaidIntoPile(int amount) { _paidIntoPiles += amount; }

void MoneyLedger::CollectedFromPile(int amount) { _collected += amount; }

void MoneyLedger::Rewarded(int amount) { _rewards += amount; }

void MoneyLedger::Spent(const std::string& progress, int level, int cost) {
  _spent += cost;
  // A free level leaves the total unchanged but is still listed.
  _purchases.push_back({progress, level, cost, engine::Time::GameTime()});
}

}  // namespace game
