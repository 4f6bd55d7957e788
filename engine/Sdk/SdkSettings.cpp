/*
 * Reads three delays from content and, on Awake, hands those that are zero or more to their SDK
 * singletons.
 */
#include "engine/Sdk/SdkSettings.h"

#include "engine/Content/FieldReader.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"

namespace engine {

void SdkSettings::Load(FieldReader& r) {
  r.Field("_publisherInitDelay", _publisherInitDelay);
  r.Field("_analyticsInitDelay", _analyticsInitDelay);
  r.Field("_eventInitDelay", _eventInitDelay);
}

void SdkSettings::Awake() {
  // Zero passes this test and is handed on as a real setting; only a negative value leaves the
  // service's own delay alone.
  if (_publisherInitDelay >= 0) PublisherSdk::Get().SetInitDelay(_publisherInitDelay);
  if (_analyticsInitDelay >= 0) AnalyticsSdk::Get().SetInitDelay(_analyticsInitDelay);
  if (_eventInitDelay >= 0) EventSdk::Get().SetInitDelay(_eventInitDelay);
}

}  // namespace engine
