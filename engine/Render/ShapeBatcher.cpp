#include "engine/Render/ShapeBatcher.h"

namespace engine {

namespace {
std::size_t Slot(PrimitiveShape shape, bool transparent) {
  return static_cast<std::size_t>(shape) + (transparent ? kPrimitiveShapeCount : 0);
}
}  // namespace

ShapeBatcher::ShapeBatcher() {
  for (int i = 0; i < kPrimitiveShapeCount; ++i) {
    for (bool transparent : {false, true}) {
      ShapeBatch& b = _batches[Slot(static_cast<PrimitiveShape>(i), transparent)];
      b.Shape = static_cast<PrimitiveShape>(i);
      b.Transparent = transparent;
    }
  }
}

void ShapeBatcher::Build(std::span<ShapeRenderer* const> shapes) {
  for (ShapeBatch& b : _batches) b.Instances.clear();
  for (const ShapeRenderer* s : shapes) {
    const Color c = s->EffectiveColor();
    if (c.a <= 0.0f) continue;
    const int kind = static_cast<int>(s->Shape());
    if (kind < 0 || kind >= kPrimitiveShapeCount) continue;  // a value cast in by code; nothing to draw
    const Color e = s->EffectiveEmissive();
    const glm::vec3& size = s->Size();
    _batches[Slot(s->Shape(), c.a < 1.0f)].Instances.push_back(
        {s->ShapeToWorldMatrix(), glm::vec4(size, 0.0f), c.ToVec4(), glm::vec4(e.r, e.g, e.b, 0.0f)});
  }
}

const ShapeBatch& ShapeBatcher::Batch(PrimitiveShape shape, bool transparent) const {
  return _batches[Slot(shape, transparent)];
}

std::size_t ShapeBatcher::InstanceCount() const {
  std::size_t n = 0;
  for (const ShapeBatch& b : _batches) n += b.Instances.size();
  return n;
}

}  // namespace engine
