#pragma once
// Notices each SDK stand-in's readiness once per frame, so OnInitialized fires on time even when
// nobody asks IsInitialized(). Made by the first stand-in of an engine.

#include "engine/Core/Engine.h"

namespace engine::detail {

class SdkSystem final : public EngineSystem {
 public:
  explicit SdkSystem(Engine& engine) : _engine(engine) {}
  void Frame(float dt, float unscaledDt) override;
  int Order() const override { return 50; }  // before tweens: readiness is a real-time fact

 private:
  Engine& _engine;
};

}  // namespace engine::detail
