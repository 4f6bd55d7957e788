#pragma once
// The root of a UI tree: the RectTransforms below it are laid out in its space (canvas units,
// origin at its lower-left corner). An overlay canvas covers the screen and scales its reference
// resolution to the screen size (blending width and height matching by `_matchWidthOrHeight`);
// a world-space canvas is a plane at its Transform, sized by its own RectTransform, drawn by the
// renderer in the 3D scene. Canvases draw in ascending `_sortingOrder`, overlays above the world.

#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
std::span<const std::string_view> EnumNames(RenderMode);

class Engine;

class Canvas : public Component {
 public:
  void Load(FieldReader& r) override;

  /// The enabled canvases of `engine` (those on active objects), oldest first.
  static std::span<Canvas* const> Enabled(const Engine& engine);

  RenderMode GetRenderMode() const { return _renderMode; }
  void SetRenderMode(RenderMode mode) { _renderMode = mode; }
  glm::vec2 ReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(glm::vec2 size);
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match);

  /// Screen pixels per canvas unit (overlay); 1 for a world-space canvas.
  float ScaleFactor() const;
  /// Size in canvas units: the screen over the scale factor (overlay), else the size of the
  /// canvas object's RectTransform (or the reference resolution without one).
  glm::vec2 Size() const;

  /// Overlay conversions between screen pixels (origin bottom-left) and canvas units.
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvas) const;
  /// Where a world point shows on this overlay, through `camera`.
  glm::vec2 WorldToCanvas(const Camera& camera, const glm::vec3& world) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;  ///< Overlay on the screen, or a plane in the world.
  glm::vec2 _referenceResolution{1080, 1920};  ///< Canvas units the layout was designed at, default 1080×1920 (> 0).
  int _sortingOrder = 0;                       ///< Draw order among canvases, higher on top, default 0.
  float _matchWidthOrHeight = 0.5f;            ///< Overlay scale, 0..1: 0 follows width, 1 height, default 0.5.
};

}  // namespace engine
