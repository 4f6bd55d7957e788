#pragma once
// A HUD counter of a currency: shows its balance shortened (1.2k), counting up to a new balance
// over 1 s of real time with `_animation`. Needs a text element; listens to the currency's
// OnValueChanged from creation to destruction. MoneyView and KeysView name the currency.

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Text;
}

namespace game {

class IIntSO;

class BaseCurrencyView : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The value the counter shows now (while counting, the step reached).
  int LastValue() const { return _lastValue; }

 protected:
  /// The currency this view follows (null: a designer left it unset).
  virtual IIntSO* IntSo() const = 0;

  void Awake() override;
  void Start() override;

 private:
  void OnValueChanged();
  void ShowValue(int value);

  bool _animation = false;          ///< Count up to a new balance instead of jumping to it.
  engine::Ref<engine::Text> _text;  ///< Where the balance is written.
  int _lastValue = 0;
  IIntSO* _subscribed = nullptr;           // the currency subscribed to in Awake (a data asset: outlives the view)
  engine::ScopedConnection _valueChanged;  // its OnValueChanged, for this view's life
};

}  // namespace game
