#pragma once
// Scene references: a data asset holding the one live instance of a scene component, set by a
// BaseRefSetter on the same object when it is created. The asset outlives scene loads; once the
// registered component is destroyed the asset reads empty, so it never hands out a dead one.

#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace game {

/// Marker of every reference asset.
class IRefSO {
 public:
  virtual ~IRefSO() = default;
};

template <class TComponent>
class BaseRefSO : public engine::DataAsset, public IRefSO {
 public:
  /// The registered component; null before registration and after it was destroyed.
  TComponent* Instance() const { return _instance.Get(); }
  void SetComponent(TComponent* c) { _instance = engine::Ref<TComponent>(c); }

 private:
  engine::Ref<TComponent> _instance;
};

template <class TComponent, class TScriptable>
class BaseRefSetter : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override { r.Field("_scriptable", _scriptable); }

 protected:
  void Awake() override {
    if (_scriptable) _scriptable->SetComponent(GetComponent<TComponent>());
  }

 private:
  TScriptable* _scriptable = nullptr;  ///< The reference asset to register this object's component in.
};

}  // namespace game
