#pragma once
// What the 3D picture holds this frame, gathered on the CPU before any GL call: the visible
// shapes (posed, and bent where something is being revealed), the particle bursts, the
// footprints and a warm glow over every plate a leader stands on. The renderer uploads the
// batches; the render benchmark times exactly this.

#include <vector>

#include "engine/Render/ShapeBatcher.h"

namespace engine {
class Engine;
}

namespace app {

class FrameShapes {
 public:
  /// Rebuilds the batches from `world` (the current engine). Keeps its lists between frames,
  /// so a steady scene allocates nothing.
  void Gather(engine::Engine& world);
  const engine::ShapeBatcher& Batcher() const { return _batcher; }

 private:
  void AddPlateGlows(engine::Engine& world);

  engine::ShapeBatcher _batcher;
  std::vector<engine::ShapeDeform> _deforms;
};

}  // namespace app
