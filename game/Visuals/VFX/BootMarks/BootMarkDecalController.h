#pragma once
// One footprint: fades its decal from `_initialOpacity` to nothing over `_decayDuration` seconds
// after it is placed, then goes back to the pool of the feet that left it (or destroys itself
// when those are gone). Needs a DecalProjector.

#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Core/ObjectPool.h"

namespace engine {
class DecalProjector;
}

namespace game {

class BootMarkDecalController : public engine::Component {
 public:
  using Pool = engine::ObjectPool<BootMarkDecalController>;

  void Load(engine::FieldReader& r) override;

  /// The pool this decal returns to when it has faded.
  void SetPool(std::weak_ptr<Pool> pool) { _pool = std::move(pool); }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::DecalProjector> _decalProjector;  ///< The projector whose fade factor is driven.
  float _initialOpacity = 0.5f;                         ///< Fade factor when placed, 0..1, default 0.5.
  float _decayDuration = 1.0f;                          ///< Seconds until it has faded, default 1.

  float _timer = 0;  // 0 when placed, 1 when faded
  std::weak_ptr<Pool> _pool;
};

}  // namespace game
