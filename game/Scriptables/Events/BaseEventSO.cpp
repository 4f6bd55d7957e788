/*
 * Builds the texts for logging a subscriber's exception: who owned the callback and what the error
 * said.
 */
#include "game/Scriptables/Events/BaseEventSO.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

#include "engine/Core/Component.h"

namespace game::detail {

std::string OwnerText(const engine::Object* owner) {
  if (!owner) return {};
  int status = 0;
  const char* mangled = typeid(*owner).name();
  // __cxa_demangle allocates with malloc, hence std::free; when it fails, the mangled name is used
  // instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string type = status == 0 && demangled ? demangled.get() : mangled;
  // Keeps what follows the last "::", so "game::Player" becomes "Player".
  if (auto colon = type.rfind("::"); colon != std::string::npos) type = type.substr(colon + 2);
  // A component goes by its object's name (components have none of their own).
  std::string name = owner->GetName();
  if (auto* c = dynamic_cast<const engine::Component*>(owner); c && name.empty()) name = c->GetGameObject().GetName();
  return name + " (" + type + ")";
}

std::string ErrorText(std::exception_ptr e) {
  // Rethrowing is the way to reach the object behind an exception_ptr.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace game::detail
