#pragma once
// The "+amount" that rises from a money pile when it is collected: pops in from nothing, floats
// up, pops away and destroys its object. A copy made by the pile per credit; needs a text element.

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Text;
}

namespace game {

class MoneyTakePopup : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Writes "+" and the shortened amount and runs the whole rise; the object is gone at its end.
  void Show(int amount);

 private:
  engine::Ref<engine::Text> _text;  ///< Where "+amount" is written.
  float _yOffset = 1.0f;            ///< How far it rises, world units, default 1.
  float _flyDuration = 0.75f;       ///< Seconds of the rise, default 0.75.
};

}  // namespace game
