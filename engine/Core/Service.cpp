#include "engine/Core/Service.h"

#include <algorithm>

namespace engine {

void ServiceRegistry::Add(std::type_index type, std::shared_ptr<void> service, ServiceLayer layer) {
  _byType[type] = std::move(service);
  _order.push_back({type, layer});
}

std::shared_ptr<void> ServiceRegistry::Take(std::type_index type) {
  auto it = _byType.find(type);
  if (it == _byType.end()) return nullptr;
  std::shared_ptr<void> taken = std::move(it->second);
  _byType.erase(it);
  std::erase_if(_order, [type](const Entry& e) { return e.type == type; });
  return taken;
}

// One service at a time, taken out of the registry before it is destroyed: its destructor may
// still look others up (they are all there but itself) or even make one, which this loop then
// finds and destroys in its turn.
void ServiceRegistry::Clear() {
  for (ServiceLayer layer : {ServiceLayer::Game, ServiceLayer::Engine}) {
    for (;;) {
      auto newest = std::find_if(_order.rbegin(), _order.rend(), [layer](const Entry& e) { return e.layer == layer; });
      if (newest == _order.rend()) break;
      Take(newest->type).reset();
    }
  }
  // A game service made by an engine service's destructor (not expected) still goes.
  while (!_order.empty()) Take(_order.back().type).reset();
}

}  // namespace engine
