#pragma once
// A clickable UI element. The desktop front-end calls Click() when the primary pointer is
// released over it (and the bot or tests call it directly); OnClick then runs, if the button is
// interactable: `_interactable`, active and enabled, and every governing CanvasGroup interactable.

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"

namespace engine {

class Button : public Component {
 public:
  void Load(FieldReader& r) override;

  /// Raises OnClick when interactable; a handler's exception is logged. Returns whether it ran.
  bool Click();
  bool IsInteractable() const;
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

  Event<> OnClick;

 private:
  bool _interactable = true;  ///< The button responds to clicks (a dimmed look when false).
};

/// A world's service told of every click a button takes, before its handlers run (a recording
/// of the run's input keeps them).
class ButtonClickListener {
 public:
  virtual ~ButtonClickListener() = default;
  virtual void Clicked(Button& button) = 0;
};

}  // namespace engine
