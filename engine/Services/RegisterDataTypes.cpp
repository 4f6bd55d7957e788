#include "engine/Services/RegisterDataTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Sdk/SdkSettings.h"
#include "engine/Services/Spline.h"

namespace engine {

void RegisterDataTypes(ComponentRegistry& registry) {
  registry.RegisterComponent<Spline>("Spline");
  registry.RegisterComponent<Spline>("SplineContainer");  // the same component under its other usual name
  registry.RegisterComponent<SdkSettings>("SdkSettings");
}

}  // namespace engine
