#pragma once
// A view into the world: the renderer draws from every enabled camera's transform with its
// projection; game code converts between world, viewport (0..1, origin bottom-left) and screen
// (pixels, origin bottom-left) points. The camera looks along its transform's +z (x right, y
// up: left-handed); scale is ignored. Pixel size comes from Screen.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Ray.h"

namespace engine {

class Camera : public Component {
 public:
  /// The first active camera marked `_isMain`, else the first active camera (creation order).
  static Camera* Main();

  void Load(FieldReader& r) override;

  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees);  // clamped to 0.01..179
  float NearClipPlane() const { return _near; }
  void SetNearClipPlane(float distance) { _near = distance; }
  float FarClipPlane() const { return _far; }
  void SetFarClipPlane(float distance) { _far = distance; }
  bool IsOrthographic() const { return _orthographic; }
  void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
  bool IsMain() const { return _isMain; }
  void SetIsMain(bool isMain) { _isMain = isMain; }

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  /// World to camera space (x right, y up, z forward, in world units).
  glm::mat4 WorldToCameraMatrix() const;
  /// Camera space to clip space, left-handed, depth -1 (near) .. 1 (far).
  glm::mat4 ProjectionMatrix() const;

  /// x, y in 0..1 across the view (outside for points off screen); z = distance along the
  /// camera's forward (negative behind it). A point on the camera's own plane gives (0, 0, 0).
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  /// The world point at viewport (x, y) and z units along the forward.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  /// From the near plane through the point (z ignored).
  Ray ViewportPointToRay(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec3& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60.0f;      ///< Vertical field of view, degrees (0.01 to 179), default 60.
  float _near = 0.3f;              ///< Near clip distance, world units (> 0), default 0.3.
  float _far = 1000.0f;            ///< Far clip distance, world units (above `_near`), default 1000.
  bool _orthographic = false;      ///< Parallel projection instead of perspective.
  float _orthographicSize = 5.0f;  ///< Half the view's height in world units when orthographic.
  bool _isMain = false;            ///< Preferred by Camera::Main().
};

}  // namespace engine
