#pragma once
// An observable integer: the contract of the two currencies.

#include "engine/Core/Event.h"

namespace game {

class IIntSO {
 public:
  virtual ~IIntSO() = default;
  /// Told after every set (also a set to the same value); listeners read Value().
  engine::Event<> OnValueChanged;
  virtual int Value() const = 0;
  virtual void SetValue(int v) = 0;
};

}  // namespace game
