#pragma once
// Developer panel: pops its buttons in and out, adds money, speeds the game up. It switches its
// own object off on creation, so it never shows in the game. Needs the money asset; its buttons
// and version text are children of the panel.

#include <vector>

#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class MoneySO;

class CheatsCanvas final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The panel is never shown in the game.
  static bool IsActive() { return false; }

  /// Toggles the panel: pops the buttons in (first to last) or out (last to first).
  void Show();
  void AddMoney();
  /// On: time scale + 0.5; off: back to 1. The physics step follows the time scale.
  void SpeedUp(bool f);

  bool IsShown() const { return _shown; }

 protected:
  void Awake() override;

 private:
  void PopButton(engine::Transform& button, bool show, float delay);

  std::vector<engine::Ref<engine::Button>> _buttons;  ///< The panel's buttons, in show order.
  float _showRate = 0.0025f;                          ///< Seconds of delay added per button. Default 0.0025.
  float _showDuration = 0.0025f;                      ///< Seconds of each button's pop. Default 0.0025.
  engine::Ref<engine::Text> _version;                 ///< Version label.
  MoneySO* _moneySo = nullptr;                        ///< Balance that AddMoney raises.
  bool _shown = false;
};

}  // namespace game
