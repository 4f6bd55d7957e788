#pragma once
// A carrier for the tests: the consumer contract on its object, with the backpack it names.

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/IConsumer.h"

namespace backpacktest {

class TestCarrier : public engine::Component, public game::IConsumer {
 public:
  void Load(engine::FieldReader& r) override { r.Field("_backpack", _backpack); }
  engine::GameObject& ConsumerObject() const override { return GetGameObject(); }
  game::BackpackController& Backpack() const override { return *_backpack; }

 private:
  engine::Ref<game::BackpackController> _backpack;
};

inline void RegisterCarrier() { engine::ComponentRegistry::Instance().RegisterComponent<TestCarrier>("TestCarrier"); }

}  // namespace backpacktest
