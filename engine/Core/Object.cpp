#include "engine/Core/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : _slot(std::make_shared<detail::ObjectSlot>()) {
  _slot->object = this;
  _slot->id = g_nextInstanceId++;
}

Object::~Object() { _slot->object = nullptr; }

}  // namespace engine
