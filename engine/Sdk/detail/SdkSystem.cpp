/*
 * Polls the publisher, analytics and event services in that order every frame, skipping one for
 * which Find returns null.
 */
#include "engine/Sdk/detail/SdkSystem.h"

#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"

namespace engine::detail {

void SdkSystem::Frame(float, float) {
  ServiceRegistry& services = _engine.Services();
  if (auto* s = services.Find<PublisherSdk>()) s->Poll();
  if (auto* s = services.Find<AnalyticsSdk>()) s->Poll();
  if (auto* s = services.Find<EventSdk>()) s->Poll();
}

}  // namespace engine::detail
