#pragma once
// A per-engine registry of platform services (input, audio, haptics, camera, files, SDKs…).
// Each service is an interface with a headless implementation the engine creates on first use;
// hosts replace it with a real one, tests keep the recording one and assert on it.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

class ServiceRegistry {
 public:
  template <class T>
  void Set(std::shared_ptr<T> service) {
    _services[typeid(T)] = std::move(service);
  }
  /// The registered service, or one built by `makeDefault` (and kept) on first use.
  template <class T, class F>
  T& GetOr(F&& makeDefault) {
    auto it = _services.find(typeid(T));
    if (it == _services.end()) {
      std::shared_ptr<T> made = makeDefault();
      T& ref = *made;
      _services[typeid(T)] = std::move(made);
      return ref;
    }
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* Find() const {
    auto it = _services.find(typeid(T));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  void Clear() { _services.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
};

}  // namespace engine
