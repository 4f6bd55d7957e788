#pragma once
// The money's road in one world, kept for audits (the simulator's report, tests): every amount
// paid into a money pile, credited from a pile to the balance, paid straight into the balance
// (level-up and quest rewards), and spent on a purchase. Each money path of the game writes here
// as it moves the money, so a reader holding the balance and the piles can check that nothing was
// made or lost on the way. Per engine (game/Utils/GameService.h); nothing in play reads it.

#include <string>
#include <vector>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace game {

class MoneyLedger {
 public:
  struct Purchase {
    std::string progress;      ///< The counter bought.
    int level = 0;             ///< Its level after the purchase (1 for the first).
    int cost = 0;              ///< Money taken (0 for a free level).
    double atGameSeconds = 0;  ///< engine::Time::GameTime() of the purchase.
  };

  /// `world`'s ledger, made on first use.
  static MoneyLedger& Get(engine::Engine& world);
  /// The ledger of the component's own world.
  static MoneyLedger& Of(const engine::Component& component);
  /// The current engine's ledger: for hosts and tests.
  static MoneyLedger& Get();

  void PaidIntoPile(int amount);
  void CollectedFromPile(int amount);
  /// Money given straight to the balance, without a pile.
  void Rewarded(int amount);
  /// A level bought at a plate or a panel row.
  void Spent(const std::string& progress, int level, int cost);

  long long PaidIntoPiles() const { return _paidIntoPiles; }
  long long CollectedFromPiles() const { return _collected; }
  long long Rewards() const { return _rewards; }
  long long SpentTotal() const { return _spent; }
  /// In purchase order.
  const std::vector<Purchase>& Purchases() const { return _purchases; }

 private:
  long long _paidIntoPiles = 0;
  long long _collected = 0;
  long long _rewards = 0;
  long long _spent = 0;
  std::vector<Purchase> _purchases;
};

}  // namespace game
