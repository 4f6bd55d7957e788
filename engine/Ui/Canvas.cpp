/*
 * Converts between screen pixels and canvas units through one scale factor, worked out from the
 * current screen size on each call, so nothing needs refreshing after a resize. An overlay's size
 * and the point conversions all go through it; a world-space canvas has factor 1, which leaves
 * converted points unchanged. Enabling and disabling keep the canvas in the per-engine set that
 * Enabled returns.
 */
#include "engine/Ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/RectTransform.h"

namespace engine {

std::span<const std::string_view> EnumNames(RenderMode) {
  static constexpr std::array<std::string_view, 2> kNames = {"ScreenSpaceOverlay", "WorldSpace"};
  return kNames;
}

std::span<Canvas* const> Canvas::Enabled(const Engine& engine) { return EnabledSet<Canvas>::Of(engine); }

void Canvas::OnEnable() { EnabledSet<Canvas>::Enable(this); }

void Canvas::OnDisable() { EnabledSet<Canvas>::Disable(this); }

void Canvas::Load(FieldReader& r) {
  r.Field("_renderMode", _renderMode);
  r.Field("_referenceResolution", _referenceResolution, Limit::Above(0));
  r.Field("_sortingOrder", _sortingOrder);
  r.Field("_matchWidthOrHeight", _matchWidthOrHeight, Limit::Range(0, 1));
}

// A size with a zero or negative side is ignored and the old one kept, since ScaleFactor divides
// by both sides.
void Canvas::SetReferenceResolution(glm::vec2 size) {
  if (size.x > 0 && size.y > 0) _referenceResolution = size;
}

void Canvas::SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f); }

float Canvas::ScaleFactor() const {
  if (_renderMode != RenderMode::ScreenSpaceOverlay) return 1.0f;
  // Blend in log space so that matching halfway between a 2× wider and a 2× taller screen gives 1.
  const float w = std::log2(static_cast<float>(Screen::Width()) / _referenceResolution.x);
  const float h = std::log2(static_cast<float>(Screen::Height()) / _referenceResolution.y);
  // A 2160×1920 screen against a 1080×1920 reference gives w = 1 and h = 0: match 0 scales by 2,
  // 0.5 by about 1.41, 1 by 1.
  return std::exp2(w + (h - w) * _matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const {
  if (_renderMode == RenderMode::ScreenSpaceOverlay)
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
  if (const RectTransform* rt = GetComponent<RectTransform>()) return rt->SizeDelta();
  return _referenceResolution;
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor(); }
glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvas) const { return canvas * ScaleFactor(); }

glm::vec2 Canvas::WorldToCanvas(const Camera& camera, const glm::vec3& world) const {
  return ScreenToCanvas(glm::vec2(camera.WorldToScreenPoint(world)));
}

}  // namespace engine
