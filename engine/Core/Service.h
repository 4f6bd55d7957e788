#pragma once
// A per-engine registry of services: the platform services (input, audio, haptics, camera,
// files, SDKs…) and the game's own per-world state (the save, the analytics queue, caches…).
// Each platform service is an interface with a headless implementation the engine creates on
// first use; hosts replace it with a real one, tests keep the recording one and assert on it.
//
// Teardown order (Clear, run by ~Engine after every object, routine and system is gone): the
// game layer first, newest first; then the engine layer, newest first. So a game service may use
// an engine service (Files, an SDK) while it is destroyed, never the other way round. A service
// that a destructor makes on the way out is destroyed in the same pass.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

/// Who a service belongs to; decides when it goes at teardown.
enum class ServiceLayer { Engine, Game };

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  ~ServiceRegistry() { Clear(); }

  /// Registers (or replaces) the service of type T.
  template <class T>
  void Set(std::shared_ptr<T> service, ServiceLayer layer = ServiceLayer::Engine) {
    std::shared_ptr<void> old = Take(typeid(T));  // the old one goes after the new one is in
    Add(typeid(T), std::move(service), layer);
  }
  /// The registered service, or one built by `makeDefault` (and kept) on first use.
  template <class T, class F>
  T& GetOr(F&& makeDefault, ServiceLayer layer = ServiceLayer::Engine) {
    if (T* found = Find<T>()) return *found;
    std::shared_ptr<T> made = makeDefault();
    T& ref = *made;
    Add(typeid(T), std::move(made), layer);
    return ref;
  }
  template <class T>
  T* Find() const {
    auto it = _byType.find(typeid(T));
    return it == _byType.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// Destroys the service of type T now, if there is one (the next GetOr makes a fresh one).
  template <class T>
  void Remove() {
    Take(typeid(T)).reset();
  }
  /// Destroys every service in the teardown order above.
  void Clear();

 private:
  struct Entry {
    std::type_index type;
    ServiceLayer layer;
  };
  void Add(std::type_index type, std::shared_ptr<void> service, ServiceLayer layer);
  std::shared_ptr<void> Take(std::type_index type);

  std::unordered_map<std::type_index, std::shared_ptr<void>> _byType;
  std::vector<Entry> _order;  // creation order
};

}  // namespace engine
