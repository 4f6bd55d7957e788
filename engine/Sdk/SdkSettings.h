#pragma once
// Lets content set the SDK stand-ins' readiness delays: put it in the boot scene; on Awake it
// hands each non-negative delay to its SDK service (before the boot code first asks readiness).

#include "engine/Core/Component.h"

namespace engine {

class SdkSettings : public Component {
 public:
  void Load(FieldReader& r) override;

 protected:
  void Awake() override;

 private:
  float _publisherInitDelay =
      -1;  ///< Seconds of real time until the publisher SDK is ready; < 0 keeps the host's. Default -1.
  float _analyticsInitDelay = -1;  ///< Same for the analytics SDK. Default -1.
  float _eventInitDelay = -1;      ///< Same for the event SDK, counted from its Initialize(). Default -1.
};

}  // namespace engine
