#pragma once
// Draws the 3D world: every visible ShapeRenderer and every ParticleSystem's burst, batched per
// shape kind and drawn with one instanced call per batch, lit by the scene's DirectionalLight,
// from the main Camera (a default view over the origin when the scene has none). Needs the
// window's GL context to be current.

#include <cstddef>
#include <memory>
#include <string>

#include "app/RenderQuality.h"

namespace engine {
class Engine;
}

namespace app {

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders, uploads the shape meshes and picks the render quality (lowered at once
  /// on a software GL driver, or as MAGICSCHOOL_RENDER_QUALITY says); false with the reason in
  /// `error`. `adaptive` (a window run) lets it lower itself on a software GL driver and for slow
  /// frames; without it (a screenshot run, whose picture must not depend on the machine's load) it
  /// stays full unless forced.
  bool Init(std::string& error, bool adaptive = false);
  /// Clears the `width`×`height` pixel framebuffer and draws `world` into it. The time between
  /// two Draws is a frame's: frames over their budget for a while lower the quality a step.
  void Draw(engine::Engine& world, int width, int height);
  /// The quality drawn at, its step and why (for the settings page and the frame-time readout).
  const RenderQualityGovernor& Quality() const;

  /// Figures of the last Draw, for the frame-time readout.
  std::size_t LastInstanceCount() const;
  int LastDrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace app
