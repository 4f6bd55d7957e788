#pragma once

namespace game {

/// Re-reads this object's state from the save (the level manager calls it at each level start).
class ILoadable {
 public:
  virtual ~ILoadable() = default;
  virtual void Load() = 0;
};

}  // namespace game
