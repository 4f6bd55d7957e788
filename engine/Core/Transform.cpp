/*
 * Keeps each transform's local position, rotation and scale as the stored truth and derives world
 * values from the parent chain when asked. World setters convert into the parent's space and end
 * in the local setters, which mark this transform and the ones below it dirty; the next matrix
 * read rebuilds what it needs. Re-parenting moves the object between child lists and the scene's
 * roots, carries scene and versions down the subtree, and tells the engine about a change of
 * activity last. The quaternion helpers at the top hold the angle conventions the rest relies on.
 */
#include "engine/Core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/detail/EngineInternals.h"

namespace engine {

namespace {
constexpr float kDeg = 57.29577951308232f;
constexpr float kRad = 0.017453292519943295f;
}  // namespace

// ---- quaternions ------------------------------------------------------------------------

glm::quat quat::AngleAxis(float degrees, const glm::vec3& axis) {
  // The axis may have any length but zero, which cannot be normalized.
  return glm::angleAxis(degrees * kRad, glm::normalize(axis));
}

glm::quat quat::Euler(const glm::vec3& d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return glm::angleAxis(d.y * kRad, glm::vec3(0, 1, 0)) * glm::angleAxis(d.x * kRad, glm::vec3(1, 0, 0)) *
         glm::angleAxis(d.z * kRad, glm::vec3(0, 0, 1));
}

glm::vec3 quat::ToEuler(const glm::quat& qIn) {
  glm::quat q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; element (row r, col c) = m[c][r].
  float r12 = m[2][1];  // row 1, col 2  = -sin(x)
  // Rounding can push the sine just past 1, where asin gives NaN.
  float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
  float y, z;
  // Both arguments of each atan2 below carry a factor cos(x), which nears zero as x nears 90
  // degrees; from about 89.2 on they are too small to trust.
  if (std::abs(r12) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // row 0 col 2, row 2 col 2
    z = std::atan2(m[0][1], m[1][1]);  // row 1 col 0, row 1 col 1
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Brings -30 to 330. A tiny negative such as -0.00005 would land just under 360, so it snaps to
  // 0.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9999f) deg = 0;
    return deg;
  };
  return {wrap(x * kDeg), wrap(y * kDeg), wrap(z * kDeg)};
}

glm::quat quat::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  float len = glm::length(forward);
  // No direction to look along: identity, not a division by almost zero.
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = forward / len;
  glm::vec3 u = up;
  // An up along the forward leaves the roll undefined, so another axis stands in: looking straight
  // up with the default up uses z.
  if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f)
    u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  return glm::quatLookAtLH(f, u);
}

float quat::Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Angles below about 0.16 degrees count as 0, which makes RotateTowards finish on its target.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kDeg;
}

glm::quat quat::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // The share of the way allowed: 90 degrees apart with a limit of 30 gives a third; a limit
  // beyond the angle stops at the target.
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::slerp(from, to, t);
}

// ---- world pose -------------------------------------------------------------------------

void Transform::MarkDirty() {
  _dirty = true;
  _inverseDirty = true;
  _poseVersion++;
  // A matrix is only made after its parent's, so below a dirty transform everything is dirty
  // already, and no version there has been read since (reading one makes the matrix): a moved
  // character whose parts nobody looks at costs its root and its first row of children.
  for (Transform* c : _children)
    if (!c->_dirty) c->MarkDirty();
}

void Transform::MakeWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  // Asking the parent for its matrix first cleans the whole chain above, so a clean transform has
  // no dirty ancestor. MarkDirty relies on this when it skips dirty children.
  _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
  _dirty = false;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  const glm::mat4& world = LocalToWorldMatrix();
  // Has its own flag because MakeWorld refreshes the matrix without its inverse.
  if (_inverseDirty) {
    _worldInverse = glm::inverse(world);
    _inverseDirty = false;
  }
  return _worldInverse;
}

void Transform::SetPosition(const glm::vec3& p) {
  // A parent at x = 10 with scale 2 turns world x = 14 into local x = 2.
  SetLocalPosition(_parent ? glm::vec3(_parent->WorldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(_parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : glm::normalize(q));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::EulerAngles() const { return quat::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(quat::Euler(d)); }
glm::vec3 Transform::LocalEulerAngles() const { return quat::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(quat::Euler(d)); }

glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

void Transform::SetLocalPosition(const glm::vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Stored as given; unlike SetRotation, nothing normalizes it here.
  _localRotation = q;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  _localScale = s;
  MarkDirty();
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& f) { SetRotation(quat::LookRotation(f)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 d = target - Position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(d) > 1e-6f) SetRotation(quat::LookRotation(d, up));
}

void Transform::Rotate(const glm::vec3& euler) { SetLocalRotation(_localRotation * quat::Euler(euler)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Rotation alone, without scale or translation, so the length of d is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

// ---- hierarchy --------------------------------------------------------------------------

void Transform::DetachFromParent() {
  // Leaves the object in neither a child list nor the roots; the caller must place it and mark the
  // pose dirty.
  GameObject& go = GetGameObject();
  if (_parent) {
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    _parent = nullptr;
  } else if (Scene* s = go.GetScene()) {
    detail::EngineInternals::Scenes(go.World()).RemoveRoot(*s, go);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent == this || (parent && parent->IsChildOf(this))) return;  // would make a cycle
  assert((!parent || &parent->GetGameObject().World() == &GetGameObject().World()) && "a parent in another engine");
  // Pose and activity are read before detaching, while the old parent still counts.
  glm::vec3 wp = Position();
  glm::quat wr = Rotation();
  glm::vec3 ws = LossyScale();
  GameObject& go = GetGameObject();
  bool wasActive = go.ActiveInHierarchy();

  DetachFromParent();
  if (parent) {
    _parent = parent;
    parent->_children.push_back(this);
    go._scene = parent->GetGameObject().GetScene();
  } else {
    SceneRoots& scenes = detail::EngineInternals::Scenes(go.World());
    // A child that becomes a root stays in its scene; the active scene serves objects that have
    // none.
    Scene& s = go._scene ? *go._scene : scenes.SceneForNewObjects();
    go._scene = &s;
    scenes.AddRoot(s, go);
  }
  // Children follow the new scene, and all of them have new ancestors.
  ++_hierarchyVersion;
  std::vector<Transform*> stack(_children.begin(), _children.end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->GetGameObject()._scene = go._scene;
    ++t->_hierarchyVersion;
    stack.insert(stack.end(), t->_children.begin(), t->_children.end());
  }
  if (worldPositionStays) {
    if (_parent) {
      _localPosition = glm::vec3(_parent->WorldToLocalMatrix() * glm::vec4(wp, 1.0f));
      _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * wr);
      glm::vec3 ps = _parent->LossyScale();
      // World scale 6 under a parent of 2 becomes 3. A parent axis of zero gives 0 instead of a
      // division by zero.
      _localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      _localPosition = wp;
      _localRotation = wr;
      _localScale = ws;
    }
  }
  // Needed even when the world pose stays, as the cached matrices came from the old chain. The
  // fields above are written directly, so one call covers all three.
  MarkDirty();

  // Comes last, so that the engine's callbacks meet the finished hierarchy and pose.
  bool nowActive = go.ActiveSelf() && (!_parent || _parent->GetGameObject().ActiveInHierarchy());
  if (nowActive != wasActive) {
    if (nowActive)
      detail::EngineInternals::OnBecameActive(go.World(), go);
    else
      detail::EngineInternals::OnBecameInactive(go.World(), go);
  }
}

int Transform::GetSiblingIndex() const {
  const auto* list = _parent ? &_parent->_children : nullptr;
  if (list) return static_cast<int>(std::find(list->begin(), list->end(), this) - list->begin());
  if (Scene* s = GetGameObject().GetScene()) {
    auto& roots = detail::EngineInternals::Scenes(GetGameObject().World()).RootsOf(*s);
    return static_cast<int>(std::find(roots.begin(), roots.end(), &GetGameObject()) - roots.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  // The order of scene roots is not changed here.
  if (!_parent) return;
  auto& sib = _parent->_children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal: among three siblings, index 9 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child of that name wins, with no way back: if "A/B" fails under the first A, a
    // second A is not tried.
    for (Transform* c : cur->_children)
      if (c->GetGameObject().GetName() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path ends here at once and returns this transform.
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at itself, so a transform counts as its own child.
  for (const Transform* t = this; t; t = t->_parent)
    if (t == other) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

}  // namespace engine
