#pragma once
// A generic pool of scene objects (by one of their components): Get hands out an idle item or
// makes a new one, Release takes it back. What making, taking, returning and dropping an item
// means is up to the owner's callbacks (activate on get, deactivate on release, destroy when
// dropped, typically). Items are held weakly: one destroyed while idle is skipped by Get.
//
//   ObjectPool<Decal> pool([&] { return Instantiate<Decal>(*_decal); },
//                          [](Decal& d) { d.GetGameObject().SetActive(true); },
//                          [](Decal& d) { d.GetGameObject().SetActive(false); },
//                          [](Decal& d) { d.World().Destroy(&d.GetGameObject()); });

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Core/Object.h"

namespace engine {

template <class T>
class ObjectPool {
  static_assert(std::is_base_of_v<Object, T>);

 public:
  using Create = std::function<T*()>;
  using Action = std::function<void(T&)>;

  /// `defaultCapacity` only reserves room; at most `maxSize` idle items are kept, and an item
  /// released into a full pool is handed to `onDestroy`. With `collectionCheck`, releasing an
  /// item that is already idle is reported as an error and ignored.
  explicit ObjectPool(Create create, Action onGet = {}, Action onRelease = {}, Action onDestroy = {},
                      bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
      : _create(std::move(create)),
        _onGet(std::move(onGet)),
        _onRelease(std::move(onRelease)),
        _onDestroy(std::move(onDestroy)),
        _collectionCheck(collectionCheck),
        _maxSize(std::max(1, maxSize)) {
    _idle.reserve(static_cast<std::size_t>(std::max(0, defaultCapacity)));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  /// The most recently released idle item, else a new one; null when `create` gives none.
  T* Get() {
    T* item = nullptr;
    while (!item && !_idle.empty()) {
      item = _idle.back().Get();
      _idle.pop_back();
    }
    if (!item) {
      item = _create ? _create() : nullptr;
      if (!item) return nullptr;
      ++_countAll;
    }
    if (_onGet) _onGet(*item);
    return item;
  }

  void Release(T& item) {
    if (_collectionCheck && Contains(item)) {
      Log::Error("ObjectPool: '" + item.GetName() + "' was released twice; the second release is ignored");
      return;
    }
    if (_onRelease) _onRelease(item);
    Compact();
    if (static_cast<int>(_idle.size()) < _maxSize) {
      _idle.emplace_back(&item);
    } else {
      --_countAll;
      if (_onDestroy) _onDestroy(item);
    }
  }

  /// Drops every idle item through `onDestroy`.
  void Clear() {
    auto idle = std::move(_idle);
    _idle.clear();
    for (auto& ref : idle) {
      --_countAll;
      if (T* item = ref.Get(); item && _onDestroy) _onDestroy(*item);
    }
  }

  bool Contains(const T& item) const {
    return std::any_of(_idle.begin(), _idle.end(), [&](const Ref<T>& r) { return r.Get() == &item; });
  }
  /// Idle items still alive.
  int CountInactive() const {
    return static_cast<int>(std::count_if(_idle.begin(), _idle.end(), [](const Ref<T>& r) { return r.IsAlive(); }));
  }
  /// Items made by this pool and not dropped by it (idle and handed out).
  int CountAll() const { return _countAll; }

 private:
  void Compact() {
    std::erase_if(_idle, [](const Ref<T>& r) { return !r.IsAlive(); });
  }

  Create _create;
  Action _onGet, _onRelease, _onDestroy;
  bool _collectionCheck;
  int _maxSize;
  int _countAll = 0;
  std::vector<Ref<T>> _idle;  // most recently released last
};

}  // namespace engine
