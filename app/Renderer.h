#pragma once
// Draws the 3D world: every visible ShapeRenderer and every ParticleSystem's burst, batched per
// shape kind and drawn with one instanced call per batch, lit by the scene's DirectionalLight,
// from the main Camera (a default view over the origin when the scene has none). Needs the
// window's GL context to be current.

#include <cstddef>
#include <memory>
#include <string>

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

  /// Compiles the shaders and uploads the shape meshes; false with the reason in `error`.
  bool Init(std::string& error);
  /// Clears the `width`×`height` pixel framebuffer and draws `world` into it.
  void Draw(engine::Engine& world, int width, int height);

  /// Figures of the last Draw, for the frame-time readout.
  std::size_t LastInstanceCount() const;
  int LastDrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace app
