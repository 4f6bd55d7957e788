#pragma once

namespace game {

/// Marker of pool assets.
class IPoolSO {
 public:
  virtual ~IPoolSO() = default;
};

}  // namespace game
