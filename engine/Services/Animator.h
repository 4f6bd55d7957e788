#pragma once
// The animation controller's state of a character: named parameters, layer weights and the
// animation events its clips raise. The renderer reads the parameters and weights to pose the
// model and fires the clips' named events (FireEvent); tests fire them directly.
//
// Parameters are keyed by StringToHash(name) (a stable 32-bit FNV-1a), so `static const int
// Speed = Animator::StringToHash("Speed")` and the name address the same value. A parameter never
// set reads 0 / false. A trigger stays set until the controller takes it (ConsumeTrigger, which the
// renderer's state machine calls when a transition uses it) or ResetTrigger clears it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Component.h"

namespace engine {

/// A float parameter's value when the animator loads (a designer's starting pose).
struct AnimatorFloat {
  std::string Name;  ///< Parameter name.
  float Value = 0;   ///< Its value, default 0.
  void Load(FieldReader& r);
};

class Animator : public Component {
 public:
  static int StringToHash(std::string_view name);

  void Load(FieldReader& r) override;

  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value) { _params[id].f = value; }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value) { _params[id].b = value; }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value) { _params[id].i = value; }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;

  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id) { _params[id].trigger = true; }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
  bool IsTriggerSet(int id) const;
  /// Clears the trigger and says whether it was set.
  bool ConsumeTrigger(std::string_view name) { return ConsumeTrigger(StringToHash(name)); }
  bool ConsumeTrigger(int id);

  /// Index of the layer named `name` in `_layers`, or -1.
  int GetLayerIndex(std::string_view name) const;
  int LayerCount() const { return static_cast<int>(_layers.size()); }
  const std::string& GetLayerName(int layer) const;
  /// 0..1 (clamped). An index out of range is a designer mistake: logged, nothing changes.
  void SetLayerWeight(int layer, float weight);
  /// 0 for an index out of range.
  float GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? _weights[static_cast<std::size_t>(layer)] : 0.0f;
  }

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  /// Calls `listener` whenever the event `name` fires, until `owner` is destroyed (or, with no
  /// owner, as long as the animator lives). Listeners run in the order they were added.
  void AddEventListener(std::string_view name, const Object* owner, std::function<void()> listener);
  void AddEventListener(std::string_view name, std::function<void()> listener) {
    AddEventListener(name, nullptr, std::move(listener));
  }
  void RemoveEventListeners(const Object* owner);
  /// Raises the event `name` on a playing animator (active and enabled; otherwise nothing runs).
  /// A listener's exception is logged and the next listener still runs. Returns how many ran.
  int FireEvent(std::string_view name);

 private:
  struct Parameter {
    float f = 0;
    int i = 0;
    bool b = false;
    bool trigger = false;
  };
  struct Listener {
    std::string event;
    Ref<const Object> owner;
    bool owned = false;
    std::function<void()> fn;
  };
  void ResetWeights();

  std::vector<std::string> _layers{"Base"};  ///< Layer names in order; layer 0 (weight 1) first, the rest start at 0.
  float _speed = 1.0f;                       ///< Playback speed multiplier of every clip, default 1.
  std::vector<AnimatorFloat> _floats;        ///< Float parameters set on load (optional), default none.

  std::map<int, Parameter> _params;
  std::vector<float> _weights{1.0f};
  std::vector<Listener> _listeners;
};

}  // namespace engine
