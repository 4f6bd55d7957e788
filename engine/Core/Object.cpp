#include "engine/Core/Object.h"

#include <atomic>

namespace engine {

namespace {
// Shared by every engine so that an id is never reused in the process (maps keyed by id stay
// safe); atomic because engines may run on several threads. Within one engine ids still grow in
// creation order, which is all that orders anything.
std::atomic<std::uint64_t> g_nextInstanceId{1};
}  // namespace

Object::Object() : _slot(std::make_shared<detail::ObjectSlot>()) {
  _slot->object = this;
  _slot->id = g_nextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() { _slot->object = nullptr; }

}  // namespace engine
