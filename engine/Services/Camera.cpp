/*
 * Picks the main camera and converts points between world, camera, viewport (0..1) and screen
 * (pixels) space. Going out, a point passes through WorldToCameraMatrix, ProjectionMatrix and the
 * divide by w; coming back, NearFar inverts the projection and CameraToWorld undoes the view. Both
 * directions carry camera-space depth in z, so a result can be fed back in. Camera space is
 * left-handed with +z forward.
 */
#include "engine/Services/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Screen.h"

namespace engine {

Camera* Camera::Main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  // The marked camera among the enabled ones, without searching the world (the renderer asks
  // every frame); the search covers the rest, such as a camera whose wake is still pending
  // while its scene loads.
  for (Camera* c : EnabledSet<Camera>::Of(*e))
    if (c->_isMain && !c->IsDestroyRequested()) return c;
  // A marked camera wins wherever it comes in the search; otherwise the first enabled one found is
  // used.
  Camera* first = nullptr;
  for (Camera* c : e->FindObjectsOfType<Camera>()) {
    if (!c->IsEnabled()) continue;
    if (c->_isMain) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() { EnabledSet<Camera>::Enable(this); }

void Camera::OnDisable() { EnabledSet<Camera>::Disable(this); }

void Camera::Load(FieldReader& r) {
  r.Field("_fieldOfView", _fieldOfView, Limit::Range(0.01, 179));
  r.Field("_near", _near, Limit::Above(0));
  r.Field("_far", _far);
  r.Field("_orthographic", _orthographic);
  r.Field("_orthographicSize", _orthographicSize);
  r.Field("_isMain", _isMain);
  // Checked after both fields are read, since the limit depends on `_near`. Equal planes would
  // make the projection divide by zero.
  if (_far <= _near)
    r.FailField("_far",
                "expected a number > _near (" + detail::NumberText(_near) + "), got " + detail::NumberText(_far));
}

void Camera::SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 0.01f, 179.0f); }

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
// Cast before dividing: 1920 / 1080 in integers would be 1.
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

glm::mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // The inverse of the camera's pose: move by -position, then turn back. The conjugate is the
  // inverse only for a unit quaternion, hence the normalize. Scale is left out. For an unrotated
  // camera at (0, 0, -10), the world origin becomes (0, 0, 10).
  return glm::mat4_cast(glm::conjugate(glm::normalize(t.Rotation()))) * glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float aspect = Aspect();
  if (_orthographic) {
    // The size is half the view's height: size 5 at aspect 2 shows 10 by 20 units.
    const float h = _orthographicSize, w = _orthographicSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, _near, _far);
  }
  return glm::perspectiveLH_NO(glm::radians(_fieldOfView), aspect, _near, _far);
}

namespace {
// Camera-space points on the near and far planes under a viewport point; the view ray is the
// line through them (through the eye when perspective).
void NearFar(const glm::mat4& projection, const glm::vec2& viewport, glm::vec3& nearPt, glm::vec3& farPt) {
  const glm::mat4 inv = glm::inverse(projection);
  // Maps 0..1 to -1..1, so the viewport's centre 0.5 becomes 0. Depths -1 and 1 below are the near
  // and far planes, matching the _NO projections.
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  nearPt = glm::vec3(a) / a.w;
  farPt = glm::vec3(b) / b.w;
}

glm::vec3 CameraToWorld(const Transform& t, const glm::vec3& c) {
  // Ignores scale, as WorldToCameraMatrix does, so the two stay inverses.
  return t.Position() + glm::normalize(t.Rotation()) * c;
}
}  // namespace

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 c = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * c;
  // In perspective, w is the depth in front of the eye, so a point level with the eye has no
  // projection and yields zero. Orthographic w is 1.
  if (std::abs(clip.w) < 1e-7f) return glm::vec3(0.0f);
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, c.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  glm::vec3 a, b;
  NearFar(ProjectionMatrix(), glm::vec2(viewport), a, b);
  // Moves along the view ray to the asked depth; a.z is the near distance and b.z the far one.
  // With near 1, far 101 and depth 51 the fraction is 0.5.
  const glm::vec3 c = a + (b - a) * ((viewport.z - a.z) / (b.z - a.z));
  return CameraToWorld(GetTransform(), c);
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
  return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
  glm::vec3 a, b;
  NearFar(ProjectionMatrix(), glm::vec2(viewport), a, b);
  const Transform& t = GetTransform();
  const glm::vec3 wa = CameraToWorld(t, a);
  // The ray starts on the near plane, not at the camera's position, and points towards the far
  // plane, which also suits orthographic views, whose rays are parallel.
  return Ray(wa, CameraToWorld(t, b) - wa);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
