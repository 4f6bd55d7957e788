#pragma once

namespace game {

/// Takes back an item it handed out; the item goes idle until the pool hands it out again.
template <class T>
class IPool {
 public:
  virtual ~IPool() = default;
  virtual void Return(T* item) = 0;
};

}  // namespace game
