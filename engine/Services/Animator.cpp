/*
 * Holds an animator's parameters, layer weights and event listeners. Names are hashed to ints that
 * key one parameter map; setters create entries, while the getters and trigger calls here only
 * look them up. `_weights` runs parallel to `_layers`, so the two must change together, as Load
 * does through ResetWeights. FireEvent works on a copy of the matching listeners, which lets a
 * callback change the list.
 */
#include "engine/Services/Animator.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"

namespace engine {

// Hashes bytes as unsigned char, so those above 127 are not sign-extended, and in unsigned
// arithmetic, which wraps. The result may be negative as an int. Two names with the same hash
// would share one parameter.
int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void AnimatorFloat::Load(FieldReader& r) {
  r.Field("Name", Name);
  r.Field("Value", Value);
}

void Animator::Load(FieldReader& r) {
  r.Field("_layers", _layers);
  r.Field("_speed", _speed);
  r.Field("_floats", _floats);
  for (const AnimatorFloat& f : _floats) SetFloat(f.Name, f.Value);
  // At least one layer must exist before ResetWeights, which writes element 0.
  if (_layers.empty()) _layers = {"Base"};
  ResetWeights();
}

void Animator::ResetWeights() {
  _weights.assign(_layers.size(), 0.0f);
  _weights[0] = 1.0f;
}

// Uses find, so reading an unknown id adds no entry. The float, int, bool and trigger of one id
// are separate fields: setting one does not change what the others read.
float Animator::GetFloat(int id) const {
  auto it = _params.find(id);
  return it == _params.end() ? 0.0f : it->second.f;
}
bool Animator::GetBool(int id) const {
  auto it = _params.find(id);
  return it != _params.end() && it->second.b;
}
int Animator::GetInteger(int id) const {
  auto it = _params.find(id);
  return it == _params.end() ? 0 : it->second.i;
}
void Animator::ResetTrigger(int id) {
  if (auto it = _params.find(id); it != _params.end()) it->second.trigger = false;
}
bool Animator::IsTriggerSet(int id) const {
  auto it = _params.find(id);
  return it != _params.end() && it->second.trigger;
}
bool Animator::ConsumeTrigger(int id) {
  auto it = _params.find(id);
  if (it == _params.end() || !it->second.trigger) return false;
  it->second.trigger = false;
  return true;
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < _layers.size(); ++i)
    if (_layers[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::GetLayerName(int layer) const {
  // Returned by reference, so the empty fallback has to outlive the call.
  static const std::string kNone;
  return layer >= 0 && layer < LayerCount() ? _layers[static_cast<std::size_t>(layer)] : kNone;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    Log::Warning("Animator on '" + GetGameObject().GetName() + "': no layer " + std::to_string(layer) + " (it has " +
                 std::to_string(LayerCount()) + "); list the layer in _layers");
    return;
  }
  _weights[static_cast<std::size_t>(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::AddEventListener(std::string_view name, const Object* owner, std::function<void()> listener) {
  if (!listener) return;
  // The `owned` flag tells a listener that never had an owner from one whose owner has been
  // destroyed; the reference alone reads as null in both cases.
  _listeners.push_back({std::string(name), Ref<const Object>(owner), owner != nullptr, std::move(listener)});
}

void Animator::RemoveEventListeners(const Object* owner) {
  if (!owner) return;
  std::erase_if(_listeners, [id = owner->GetInstanceID()](const Listener& l) { return l.owned && l.owner.Id() == id; });
}

int Animator::FireEvent(std::string_view name) {
  // Runs before the active check, so listeners of destroyed owners are dropped even while the
  // animator is disabled.
  std::erase_if(_listeners, [](const Listener& l) { return l.owned && !l.owner; });
  if (!IsActiveAndEnabled()) return 0;
  // Snapshot: listeners may add or remove listeners (or destroy owners) while the event runs.
  std::vector<Listener> snapshot;
  for (const Listener& l : _listeners)
    if (l.event == name) snapshot.push_back(l);
  int ran = 0;
  for (const Listener& l : snapshot) {
    // Checked again because an earlier listener may have destroyed this owner. A listener removed
    // during the event, its owner still alive, runs this one last time; one added waits for the
    // next event.
    if (l.owned && !l.owner) continue;
    // Counted before the call, so a listener that throws is included in the result.
    ++ran;
    try {
      l.fn();
    } catch (const std::exception& e) {
      Log::Error("Animator event '" + std::string(name) + "' on '" + GetGameObject().GetName() +
                 "': listener threw: " + e.what());
    } catch (...) {
      Log::Error("Animator event '" + std::string(name) + "' on '" + GetGameObject().GetName() + "': listener threw");
    }
  }
  return ran;
}

}  // namespace engine
