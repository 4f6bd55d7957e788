#include <gtest/gtest.h>

#include <string>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/DataAsset.h"
#include "engine/Core/Component.h"
#include "engine/RegisterEngineTypes.h"

namespace {

using engine::ComponentRegistry;

// One type from each module's list: a module left out of the engine's list loses them all.
TEST(RegisterEngineTypes, EveryModulesListIsCalled) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  engine::EnsureEngineTypesRegistered();
  const struct {
    const char* module;
    const char* type;
  } components[] = {
      {"physics", "BoxCollider"}, {"navigation", "NavMeshAgent"}, {"services", "AudioSource"}, {"SDKs", "SdkSettings"},
      {"UI", "Canvas"},           {"drawing", "ShapeRenderer"},
  };
  for (const auto& c : components) {
    SCOPED_TRACE(std::string(c.module) + ": " + c.type);
    ASSERT_TRUE(registry.HasComponent(c.type));
    auto made = registry.CreateComponent(c.type);
    ASSERT_NE(made, nullptr);
    const engine::Component& component = *made;
    EXPECT_EQ(registry.NameOf(typeid(component).name()), c.type);
  }
  EXPECT_TRUE(registry.HasAsset("Material"));  // the drawing module's data asset
}

}  // namespace
