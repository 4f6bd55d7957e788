#pragma once
// A pool asset of scene components copied from one template: Get hands out an idle item or a
// new copy, Return takes one back (deactivated) for the next Get. Idle items are scene objects,
// so a scene unload destroys them; the level manager's Load() empties the queue at each level
// start, and a destroyed item still queued is skipped.

#include <algorithm>
#include <deque>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Utils/Interfaces/ILoadable.h"
#include "game/Utils/Interfaces/IPool.h"
#include "game/Utils/Interfaces/IPoolItem.h"
#include "game/Utils/Interfaces/IPoolSO.h"

namespace game {

template <class T>
class BasePoolSO : public engine::DataAsset, public IPoolSO, public ILoadable, public IPool<T> {
  static_assert(std::is_base_of_v<engine::Component, T>, "pool items are scene components");
  static_assert(std::is_base_of_v<IPoolItem<T>, T>, "pool items implement IPoolItem<T>");

 public:
  void Load(engine::FieldReader& r) override { r.Field("_item", _item); }

  /// The oldest idle item, or a new copy of `_item` (a child of `parent` when given, told its
  /// pool). Either way placed at `pos`/`rot` and left active unless `warm`. A reused item keeps
  /// its parent. Null (logged) when there is no template to copy.
  T* Get(const glm::vec3& pos, const glm::quat& rot, engine::Transform* parent = nullptr, bool warm = false) {
    T* item = nullptr;
    while (!item && !_pool.empty()) {
      item = _pool.front().Get();  // null when the idle item was destroyed (its scene went)
      _pool.pop_front();
    }
    if (!item) {
      if (!_item) {
        engine::Log::Error(GetName() + ": the pool has no _item template to copy");
        return nullptr;
      }
      item = engine::Instantiate<T>(*_item, parent);
      if (!item) return nullptr;  // the template's root lacks T (logged by Instantiate)
      item->SetPool(this);
    }
    item->GetTransform().SetPositionAndRotation(pos, rot);
    item->GetGameObject().SetActive(!warm);
    return item;
  }

  /// An inactive item, 50 units below the origin with no parent, handed to the caller (not
  /// queued). The rotation is the identity: an all-zero quaternion would collapse its matrix.
  T* Warm() { return Get(glm::vec3(0, -50, 0), glm::quat(1, 0, 0, 0), nullptr, true); }

  /// Queues `item` unless it is queued already; deactivates it in either case.
  void Return(T* item) override {
    if (!item) return;
    engine::Ref<T> ref(item);
    if (std::find(_pool.begin(), _pool.end(), ref) == _pool.end()) _pool.push_back(ref);
    item->GetGameObject().SetActive(false);
  }

  /// Forgets the idle items (they are not destroyed).
  void Load() override { _pool.clear(); }

  std::size_t IdleCount() const { return _pool.size(); }

 private:
  const engine::Template* _item = nullptr;  ///< Template that new items are copied from; its root has T.
  std::deque<engine::Ref<T>> _pool;         ///< Idle items, oldest first.
};

}  // namespace game
