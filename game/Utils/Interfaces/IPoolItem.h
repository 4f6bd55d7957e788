#pragma once

#include "game/Utils/Interfaces/IPool.h"

namespace game {

/// An item that knows the pool it came from (to Return itself). `Pool` is write-only: the item
/// stores it as it likes; SetPool is what the pool calls when it makes the item.
template <class T>
class IPoolItem {
 public:
  virtual ~IPoolItem() = default;
  virtual void Pool(IPool<T>* pool) = 0;
  virtual void SetPool(IPool<T>* pool) { Pool(pool); }
};

}  // namespace game
