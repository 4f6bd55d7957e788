/*
 * Gates a click on the button's own flag, its active state and its canvas groups, then tells the
 * world's listener, if there is one, before the OnClick handlers run.
 */
#include "engine/Ui/Button.h"

#include <stdexcept>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Ui/CanvasGroup.h"

namespace engine {

void Button::Load(FieldReader& r) { r.Field("_interactable", _interactable); }

bool Button::IsInteractable() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(GetGameObject());
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  if (ButtonClickListener* listener = World().Services().Find<ButtonClickListener>()) listener->Clicked(*this);
  // Copied before the handlers run, so logging a failure does not read the object after a handler
  // may have renamed or destroyed it.
  const std::string name = GetGameObject().GetName();
  OnClick.InvokeGuarded([&name](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      Log::Error("Button '" + name + "': a click handler threw: " + ex.what());
    } catch (...) {
      Log::Error("Button '" + name + "': a click handler threw");
    }
  });
  return true;
}

}  // namespace engine
