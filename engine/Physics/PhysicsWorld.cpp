#include "engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "engine/Core/Log.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A kinematic body moved further than this in one step is teleported, not swept (a spawn or a
// warp must not shove everything on the way).
constexpr float kMaxSweepDistance = 2.0f;
constexpr float kPoseEpsilon = 1e-6f;
// Looser than an exact match because a footprint recomputed in its body's frame picks up rounding
// errors as the body moves.
constexpr float kShapeEpsilon = 1e-5f;

// Box2D angle of a world rotation: the yaw about y, negated (see PlaneShape).
float PlaneAngle(const glm::quat& q) {
  // A yaw of 90 degrees turns forward into (1, 0, 0), and atan2(-1, 0) gives -90 degrees. When
  // forward points almost straight up or down its x and z say nothing about yaw, so the rotated x
  // axis is used instead.
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  if (f.x * f.x + f.z * f.z > 1e-12f) return std::atan2(-f.x, f.z);
  glm::vec3 r = q * glm::vec3(1, 0, 0);
  return std::atan2(r.z, r.x);
}

// Brings an angle into the range from -pi up to pi, so differences take the short way round. For
// 3pi/2: fmod(5pi/2, 2pi) = pi/2, less pi gives -pi/2. fmod keeps the sign of its input, hence the
// correction for negative results.
float WrapAngle(float a) {
  constexpr float pi = std::numbers::pi_v<float>;
  a = std::fmod(a + pi, 2 * pi);
  if (a < 0) a += 2 * pi;
  return a - pi;
}

// `s` (world) seen from a frame at `origin` turned by `angle`.
detail::PlaneShape ToFrame(detail::PlaneShape s, glm::vec2 origin, float angle) {
  // Rotates by minus `angle` after moving the origin. With origin (1, 0), angle 90 degrees and
  // centre (1, 2), the offset (0, 2) becomes (2, 0).
  float c = std::cos(angle), sn = std::sin(angle);
  glm::vec2 d = s.center - origin;
  s.center = {c * d.x + sn * d.y, -sn * d.x + c * d.y};
  s.angle -= angle;
  return s;
}

// Compares only the fields that the shape's kind uses. The angle difference is wrapped, so angles
// a full turn apart count as equal.
bool SameShape(const detail::PlaneShape& a, const detail::PlaneShape& b) {
  auto near = [](float x, float y) { return std::abs(x - y) <= kShapeEpsilon; };
  if (a.isCircle != b.isCircle) return false;
  if (!near(a.center.x, b.center.x) || !near(a.center.y, b.center.y)) return false;
  if (a.isCircle) return near(a.radius, b.radius);
  return near(a.halfExtents.x, b.halfExtents.x) && near(a.halfExtents.y, b.halfExtents.y) &&
         near(WrapAngle(a.angle - b.angle), 0.0f);
}

struct ShapeHolder {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = false;
  detail::PlaneShape shape;           // as given
  double cosAngle = 1, sinAngle = 0;  // of a box's turn

  // `skin`: Box2D's polygon radius for fixtures; overlap tests use the exact footprint.
  void Set(const detail::PlaneShape& s, bool skin) {
    isCircle = s.isCircle;
    shape = s;
    if (s.isCircle) {
      circle.m_p.Set(s.center.x, s.center.y);
      circle.m_radius = s.radius;
    } else {
      polygon.SetAsBox(s.halfExtents.x, s.halfExtents.y, b2Vec2(s.center.x, s.center.y), s.angle);
      if (!skin) polygon.m_radius = 0;
      cosAngle = std::cos(static_cast<double>(s.angle));
      sinAngle = std::sin(static_cast<double>(s.angle));
    }
  }
  const b2Shape& Get() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
};

// Metres: footprints nearer to touching than this are left to Box2D's own overlap test, whose
// rounding is some thousand times finer; further apart (or further in) both tests agree.
constexpr double kClearGap = 1e-3;

// How far apart two footprints stand (negative: how far one is in the other), for a circle and
// a circle or a box; 0 (not clear) for two boxes.
double FootprintGap(const ShapeHolder& a, const ShapeHolder& b) {
  if (!a.isCircle && !b.isCircle) return 0;
  const ShapeHolder& circle = a.isCircle ? a : b;
  const ShapeHolder& other = a.isCircle ? b : a;
  const double px = circle.shape.center.x, py = circle.shape.center.y, r = circle.shape.radius;
  const double dx = px - other.shape.center.x, dy = py - other.shape.center.y;
  if (other.isCircle) return std::sqrt(dx * dx + dy * dy) - r - other.shape.radius;
  // The circle's centre in the box's frame.
  const double lx = std::abs(other.cosAngle * dx + other.sinAngle * dy);
  const double ly = std::abs(-other.sinAngle * dx + other.cosAngle * dy);
  const double hx = other.shape.halfExtents.x, hy = other.shape.halfExtents.y;
  const double ox = std::max(lx - hx, 0.0), oy = std::max(ly - hy, 0.0);
  if (ox > 0 || oy > 0) return std::sqrt(ox * ox + oy * oy) - r;
  return -std::min(hx - lx, hy - ly) - r;
}

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint64_t id = 0;  // the collider's instance id
  // Solid shape in Box2D.
  Rigidbody* body = nullptr;                 // the body its fixture is on; null: static
  bool resolved = false;                     // `body` is up to date
  unsigned long long resolvedHierarchy = 0;  // the transform's hierarchy version `body` was found at
  b2Fixture* fixture = nullptr;
  detail::PlaneShape fixtureShape;  // in its body's frame
  unsigned long long fixturePose = 0;
  unsigned fixtureShapeVersion = 0;
  bool fixtureTrigger = false;
  // Footprint for trigger tests, in world coordinates.
  ShapeHolder overlap;
  b2AABB aabb;
  int proxy = b2_nullNode;         // in the tree of colliders on a body or in that of the static ones
  bool proxyOnBody = false;        // ... which of the two
  int triggerProxy = b2_nullNode;  // in the tree of triggers, while it is one
  unsigned long long overlapPose = 0;
  unsigned overlapShapeVersion = 0;
  // Trigger pairs: whether they may differ from the last search (see FindTriggerPairs).
  bool pairsDirty = true;  // its footprint was refreshed since
  bool lastLive = false;
  Rigidbody* lastBody = nullptr;
  bool changed = true;  // this search: its pairs are searched again
  // Its partners among the colliders of a tree that seldom changes (the triggers for a solid
  // collider, the static colliders for a trigger on a body): those whose boxes there meet its own
  // box in its tree, as they stood at `candidatesVersion` of `candidatesTree`. The trees stretch
  // both boxes round the footprints, so a walker keeps its candidates for several steps.
  std::vector<ColliderRecord*> candidates;
  const void* candidatesTree = nullptr;  // none found yet
  unsigned long long candidatesVersion = 0;
  b2AABB candidatesBox;
};

// A Box2D tree of footprints that counts the changes of its boxes.
struct BoxTree {
  b2DynamicTree boxes;
  unsigned long long version = 0;  // changes whenever a box comes, goes or is stretched anew

  int Create(const b2AABB& aabb, ColliderRecord* rec) {
    ++version;
    return boxes.CreateProxy(aabb, rec);
  }
  void Destroy(int proxy) {
    ++version;
    boxes.DestroyProxy(proxy);
  }
  void Move(int proxy, const b2AABB& aabb, const b2Vec2& displacement) {
    if (boxes.MoveProxy(proxy, aabb, displacement)) ++version;
  }
  ColliderRecord* Record(int proxy) const { return static_cast<ColliderRecord*>(boxes.GetUserData(proxy)); }
  // Calls `f(record)` for every box meeting `aabb` while it returns true.
  template <class F>
  void Query(const b2AABB& aabb, F f) const {
    struct Callback {
      const BoxTree* tree;
      F* f;
      bool QueryCallback(int32 proxy) { return (*f)(tree->Record(proxy)); }
    } callback{this, &f};
    boxes.Query(&callback, aabb);
  }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // collider instance ids, low first

// A pair a search found, with the records of both sides (valid while both are registered).
struct FoundPair {
  PairKey key;
  ColliderRecord *a, *b;  // a: the lower id
  bool operator<(const FoundPair& o) const { return key < o.key; }
  bool operator==(const FoundPair& o) const { return key == o.key; }
};

// Holds Refs next to the key because a pair lives from one step to the next, while its colliders
// may go away in between.
struct Pair {
  PairKey key;
  Ref<Collider> a, b;
};

enum class TriggerPhase { Enter, Stay, Exit };

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e) : engine(e), world(b2Vec2(0, 0)) {
    b2BodyDef def;
    ground = world.CreateBody(&def);
  }

  Engine& engine;
  b2World world;
  b2Body* ground;  // static solids, fixtures in world coordinates
  // Every collider's footprint is in one of the first two trees, a trigger's in the third too: a
  // walker's collider moves in one tree each step, not in two.
  BoxTree staticTree;   // colliders without a body
  BoxTree bodyTree;     // colliders on a body: all a static trigger can pair with
  BoxTree triggerTree;  // the triggers: all a solid collider can pair with
  // Both by instance id (creation order), walked at every step: sorted vectors, not maps.
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<Rigidbody*> bodies;
  bool structureChanged = false;
  std::vector<Pair> pairs;           // overlapping trigger pairs of the last step, by key
  std::vector<FoundPair> lastFound;  // what the last search found, all of it
  bool lastFoundWhole = false;       // ... and it was not cut short at the search's limit
  bool warnedContacts = false;       // the last step had too many contact pairs to solve
  bool warnedTriggers = false;
  std::vector<Ref<Component>> receiverScratch;  // Deliver's list, kept for its capacity

  // Whether the pairs Box2D would make contacts for (fixtures on two bodies, one dynamic, whose
  // broad-phase boxes overlap) stay within kMaxContactPairs; counting stops at the limit.
  bool ContactPairsWithinLimit() {
    struct Count final : b2QueryCallback {
      Count(const b2Fixture* f, long long* n) : self(f), pairs(n) {}
      const b2Fixture* self;
      long long* pairs;
      bool ReportFixture(b2Fixture* other) override {
        const b2Body* a = self->GetBody();
        const b2Body* b = other->GetBody();
        if (a == b) return true;
        // Two dynamic bodies are each queried, so only the one with the lower address counts the
        // pair. Static and kinematic bodies are never queried themselves, so a pair with one of
        // them counts here.
        if (b->GetType() == b2_dynamicBody && b < a) return true;  // counted from the other side
        // Returning false ends the Box2D query, which bounds the cost of a huge pile.
        return ++*pairs <= kMaxContactPairs;
      }
    };
    long long pairs = 0;
    for (b2Body* body = world.GetBodyList(); body && pairs <= kMaxContactPairs; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody) continue;
      for (b2Fixture* f = body->GetFixtureList(); f && pairs <= kMaxContactPairs; f = f->GetNext()) {
        Count count(f, &pairs);
        world.QueryAABB(&count, f->GetAABB(0));
      }
    }
    return pairs <= kMaxContactPairs;
  }

  // Its entry, kept on the collider while it is registered: asked at every trigger delivery.
  static ColliderRecord* Find(const Collider* c) { return c ? static_cast<ColliderRecord*>(c->_record) : nullptr; }

  // Registered and taking part: not disabled, deactivated or about to be destroyed. A collider
  // holds its world exactly while it is registered (AddCollider to RemoveCollider), which is
  // asked several times for every trigger call: cheaper than looking for its record.
  static bool IsLive(const Collider* c) {
    return c && c->_world && !c->IsDestroyRequested() && !c->GetGameObject().IsDestroyRequested() &&
           c->IsActiveAndEnabled();
  }

  static bool ByBodyId(const Rigidbody* rb, std::uint64_t id) { return rb->GetInstanceID() < id; }
  static bool ByColliderId(const std::unique_ptr<ColliderRecord>& rec, std::uint64_t id) { return rec->id < id; }

  bool IsRegistered(const Rigidbody& rb) const {
    auto it = std::lower_bound(bodies.begin(), bodies.end(), rb.GetInstanceID(), ByBodyId);
    return it != bodies.end() && *it == &rb;
  }

  Rigidbody* RegisteredBodyFor(const Collider& c) {
    for (const GameObject* go = &c.GetGameObject(); go; go = go->ParentObject())
      for (Rigidbody* rb : go->GetComponents<Rigidbody>())
        if (rb->_body && IsRegistered(*rb)) return rb;
    return nullptr;
  }

  void DestroyFixture(ColliderRecord& rec) {
    if (!rec.fixture) return;
    b2Body* b = rec.fixture->GetBody();
    b->DestroyFixture(rec.fixture);
    rec.fixture = nullptr;
    if (rec.body) {
      rec.body->ApplyMass();
      KeepInBroadPhaseOnlyIfItCollides(*b);
    }
  }

  void CreateBody(Rigidbody& rb) {
    Transform& t = rb.GetTransform();
    glm::vec3 p = t.Position();
    b2BodyDef def;
    def.type = rb._isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(p.x, p.z);
    def.angle = PlaneAngle(t.Rotation());
    def.fixedRotation = rb._freezeRotation;
    def.linearDamping = rb._drag;
    def.angularDamping = rb._angularDrag;
    if (!rb._isKinematic) {
      def.linearVelocity.Set(rb._velocity.x, rb._velocity.z);
      def.angularVelocity = rb._angularVelocity;
    }
    rb._body = world.CreateBody(&def);
    KeepInBroadPhaseOnlyIfItCollides(*rb._body);
    rb._syncedPose = t.PoseVersion();
    rb._sweeping = false;
    rb._sweepVelocity = glm::vec3(0.0f);
    rb.ApplyMass();
  }

  // 1. Transforms into Box2D.
  void PushBodies(float dt) {
    for (Rigidbody* rb : bodies) {
      Transform& t = rb->GetTransform();
      b2Body* b = rb->_body;
      rb->_sweeping = false;
      rb->_movedStraight = false;
      if (t.PoseVersion() == rb->_syncedPose) continue;
      rb->_syncedPose = t.PoseVersion();
      glm::vec3 p = t.Position();
      b2Vec2 target(p.x, p.z);
      float angle = PlaneAngle(t.Rotation());
      rb->_planeAngle = angle;
      rb->_planeAnglePose = t.PoseVersion();
      if (rb->_isKinematic) {
        b2Vec2 d = target - b->GetPosition();
        float turn = WrapAngle(angle - b->GetAngle());
        rb->_targetX = target.x;
        rb->_targetY = target.y;
        rb->_targetAngle = angle;
        if (d.Length() > kMaxSweepDistance || dt <= 0) {
          b->SetTransform(target, angle);
        } else if (CollidesWithNothing(*b)) {
          // A sweep could meet nothing: the body is put on its pose and keeps the velocity the
          // sweep would have had, as Box2D would have capped it.
          b2Vec2 v = (1.0f / dt) * d;
          const b2Vec2 step = dt * v;
          if (b2Dot(step, step) > b2_maxTranslationSquared) v *= b2_maxTranslation / step.Length();
          b->SetTransform(target, angle);
          rb->_sweepVelocity = {v.x, 0.0f, v.y};
          rb->_movedStraight = true;
        } else {
          b->SetLinearVelocity((1.0f / dt) * d);
          b->SetAngularVelocity(turn / dt);
          b->SetAwake(true);
          rb->_sweeping = true;
        }
      } else {
        b->SetTransform(target, angle);
        b->SetAwake(true);
      }
    }
  }

  // Characters walked by navigation: their fixtures take part in no contact (see SyncFixture).
  static bool CollidesWithNothing(const b2Body& b) {
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext())
      if (f->GetFilterData().maskBits != 0) return false;
    return true;
  }

  // A kinematic body whose fixtures take part in no contact is kept out of Box2D's broad phase
  // (a disabled body has no proxies): moving it each step then costs no tree update, and the
  // contact search never meets it. Called wherever its type or its fixtures change.
  static void KeepInBroadPhaseOnlyIfItCollides(b2Body& b) {
    const bool wanted = b.GetType() != b2_kinematicBody || !CollidesWithNothing(b);
    if (b.IsEnabled() != wanted) b.SetEnabled(wanted);
  }

  void SyncFixture(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    Transform& t = c.GetTransform();
    bool poseChanged = rec.fixturePose != t.PoseVersion();
    bool shapeChanged = rec.fixtureShapeVersion != c._shapeVersion || rec.fixtureTrigger != c.IsTrigger();
    // Its body changes only when bodies come and go or when it (or an object above it) is
    // re-parented: a walk up its parents for every moving collider each step was a search.
    if (!rec.resolved || structureChanged || rec.resolvedHierarchy != t.HierarchyVersion()) {
      rec.resolvedHierarchy = t.HierarchyVersion();
      Rigidbody* rb = RegisteredBodyFor(c);
      if (rb != rec.body || !rec.resolved) {
        DestroyFixture(rec);
        rec.body = rb;
        rec.resolved = true;
        shapeChanged = true;
      }
    }
    if (!poseChanged && !shapeChanged && (rec.fixture || c.IsTrigger())) return;
    rec.fixturePose = t.PoseVersion();
    rec.fixtureShapeVersion = c._shapeVersion;
    rec.fixtureTrigger = c.IsTrigger();
    if (c.IsTrigger()) {  // triggers are found by our own overlap tests, never by Box2D
      DestroyFixture(rec);
      return;
    }
    detail::PlaneShape shape = c.GroundShape();
    if (rec.body) {
      Rigidbody& rb = *rec.body;
      Transform& bt = rb.GetTransform();
      glm::vec3 bp = bt.Position();
      // The body's angle as its transform was pushed into Box2D this step, where that is its pose.
      const float angle = bt.PoseVersion() == rb._planeAnglePose ? rb._planeAngle : PlaneAngle(bt.Rotation());
      shape = ToFrame(shape, {bp.x, bp.z}, angle);
    }
    if (rec.fixture && SameShape(shape, rec.fixtureShape)) return;
    DestroyFixture(rec);
    ShapeHolder holder;
    holder.Set(shape, true);
    b2FixtureDef def;
    def.shape = &holder.Get();
    def.density = 1.0f;
    def.friction = 0.0f;  // characters slide along walls
    def.restitution = 0.0f;
    // Only the level's static solids (walls, desks) block a moving body: characters walked by
    // navigation (kinematic) never push or stop the player, nor each other.
    if (rec.body && rec.body->_isKinematic) def.filter.maskBits = 0;
    b2Body* target = rec.body ? rec.body->_body : ground;
    rec.fixture = target->CreateFixture(&def);
    rec.fixtureShape = shape;
    if (rec.body) {
      rec.body->ApplyMass();
      KeepInBroadPhaseOnlyIfItCollides(*target);
    }
  }

  // 3. Box2D into transforms.
  void PullBodies() {
    for (Rigidbody* rb : bodies) {
      b2Body* b = rb->_body;
      if (rb->_isKinematic) {
        if (rb->_sweeping) {
          b2Vec2 v = b->GetLinearVelocity();
          rb->_sweepVelocity = {v.x, 0.0f, v.y};
          // Land exactly on the transform's pose; the kinematic body rests until moved again.
          b->SetTransform(b2Vec2(rb->_targetX, rb->_targetY), rb->_targetAngle);
          b->SetLinearVelocity(b2Vec2(0, 0));
          b->SetAngularVelocity(0);
        } else if (!rb->_movedStraight) {
          rb->_sweepVelocity = glm::vec3(0.0f);
        }
        continue;
      }
      Transform& t = rb->GetTransform();
      glm::vec3 p = t.Position();
      b2Vec2 bp = b->GetPosition();
      if (std::abs(bp.x - p.x) > kPoseEpsilon || std::abs(bp.y - p.z) > kPoseEpsilon) t.SetPosition({bp.x, p.y, bp.y});
      if (!rb->_freezeRotation) {
        float turn = WrapAngle(b->GetAngle() - PlaneAngle(t.Rotation()));
        // Turn about world y by the difference, keeping any tilt of the object.
        if (std::abs(turn) > kPoseEpsilon) t.SetRotation(glm::angleAxis(-turn, glm::vec3(0, 1, 0)) * t.Rotation());
      }
      rb->_syncedPose = t.PoseVersion();
    }
  }

  BoxTree& TreeOf(const ColliderRecord& rec) { return rec.proxyOnBody ? bodyTree : staticTree; }

  void RefreshOverlap(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    if (rec.proxy != b2_nullNode && rec.proxyOnBody != (rec.body != nullptr)) {  // it got or lost its body
      TreeOf(rec).Destroy(rec.proxy);
      rec.proxyOnBody = rec.body != nullptr;
      rec.proxy = TreeOf(rec).Create(rec.aabb, &rec);
    }
    if (!c.IsTrigger() && rec.triggerProxy != b2_nullNode) {
      triggerTree.Destroy(rec.triggerProxy);
      rec.triggerProxy = b2_nullNode;
    }
    if (c.IsTrigger() && rec.triggerProxy == b2_nullNode && rec.proxy != b2_nullNode)
      rec.triggerProxy = triggerTree.Create(rec.aabb, &rec);
    unsigned long long pose = c.GetTransform().PoseVersion();
    if (rec.proxy != b2_nullNode && rec.overlapPose == pose && rec.overlapShapeVersion == c._shapeVersion) return;
    rec.overlapPose = pose;
    rec.overlapShapeVersion = c._shapeVersion;
    rec.pairsDirty = true;
    rec.overlap.Set(c.GroundShape(), false);
    b2Transform identity;
    identity.SetIdentity();
    if (rec.proxy == b2_nullNode) {
      rec.overlap.Get().ComputeAABB(&rec.aabb, identity, 0);
      rec.proxyOnBody = rec.body != nullptr;
      rec.proxy = TreeOf(rec).Create(rec.aabb, &rec);
      if (c.IsTrigger()) rec.triggerProxy = triggerTree.Create(rec.aabb, &rec);
      return;
    }
    const b2Vec2 before = rec.aabb.GetCenter();
    rec.overlap.Get().ComputeAABB(&rec.aabb, identity, 0);
    // The move lets the trees stretch the box ahead of the collider, so a walker is sorted into
    // them again every few steps rather than at each one.
    const b2Vec2 moved = rec.aabb.GetCenter() - before;
    TreeOf(rec).Move(rec.proxy, rec.aabb, moved);
    if (rec.triggerProxy != b2_nullNode) triggerTree.Move(rec.triggerProxy, rec.aabb, moved);
  }

  void RefreshAllOverlaps() {
    for (auto& rec : colliders) RefreshOverlap(*rec);
  }

  // Box2D's overlap test, whose distance search is asked only where the footprints nearly touch
  // (or are two boxes): elsewhere the plain gap gives the same answer.
  static bool Overlaps(const ColliderRecord& a, const ColliderRecord& b) {
    const double gap = FootprintGap(a.overlap, b.overlap);
    if (gap < -kClearGap) return true;
    if (gap > kClearGap) return false;
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(&a.overlap.Get(), 0, &b.overlap.Get(), 0, identity, identity);
  }

  // IsLive for a record of the map.
  static bool LiveRecord(const ColliderRecord& rec) {
    const Collider* c = rec.collider;
    return !c->IsDestroyRequested() && !c->GetGameObject().IsDestroyRequested() && c->IsActiveAndEnabled();
  }

  // Whether `other` makes a trigger pair with `self` as they are now; found pairs are added to
  // `out`. False once `out` is full.
  static bool Consider(ColliderRecord& self, ColliderRecord& other, std::vector<FoundPair>& out) {
    if (&other == &self) return true;
    const bool selfTrigger = self.collider->IsTrigger(), otherTrigger = other.collider->IsTrigger();
    if (!selfTrigger && !otherTrigger) return true;
    if (!other.body && !self.body) return true;  // static against static
    if (other.body == self.body) return true;    // the same body
    if (&other.collider->GetGameObject() == &self.collider->GetGameObject()) return true;
    if (!other.lastLive) return true;
    if (!b2TestOverlap(self.aabb, other.aabb)) return true;
    // The trigger's footprint first, and both ways for two triggers, as each trigger's own
    // search tests it: the answer is the same to the last bit whichever side moved.
    const bool hit = (selfTrigger && Overlaps(self, other)) || (otherTrigger && Overlaps(other, self));
    if (!hit) return true;
    if (self.id < other.id)
      out.push_back({{self.id, other.id}, &self, &other});
    else
      out.push_back({{other.id, self.id}, &other, &self});
    return out.size() < static_cast<std::size_t>(2 * kMaxTriggerPairs);  // each pair may come twice
  }

  // The colliders of `still` whose boxes meet `rec`'s box in its own tree, searched again only
  // when either changed: every collider there whose footprint's box meets `rec`'s is among them.
  const std::vector<ColliderRecord*>& Candidates(ColliderRecord& rec, const BoxTree& still) {
    const b2AABB& box = TreeOf(rec).boxes.GetFatAABB(rec.proxy);
    const b2AABB& had = rec.candidatesBox;
    const bool sameBox = box.lowerBound.x == had.lowerBound.x && box.lowerBound.y == had.lowerBound.y &&
                         box.upperBound.x == had.upperBound.x && box.upperBound.y == had.upperBound.y;
    if (rec.candidatesTree == &still && rec.candidatesVersion == still.version && sameBox) return rec.candidates;
    rec.candidates.clear();
    still.Query(box, [&](ColliderRecord* other) {
      rec.candidates.push_back(other);
      return true;
    });
    rec.candidatesTree = &still;
    rec.candidatesVersion = still.version;
    rec.candidatesBox = box;
    return rec.candidates;
  }

  // 4. Trigger pairs as they are now. A pair of two colliders that neither moved, changed shape,
  // changed body nor came or went since the last search stands as it was found then; only the
  // pairs of the others are searched again (most colliders stand still most steps: the rooms'
  // and plates' triggers, the seated students).
  std::vector<FoundPair> FindTriggerPairs() {
    for (auto& r : colliders) {
      ColliderRecord& rec = *r;
      const bool live = LiveRecord(rec);
      rec.changed = !lastFoundWhole || rec.pairsDirty || live != rec.lastLive || rec.body != rec.lastBody;
      rec.pairsDirty = false;
      rec.lastLive = live;
      rec.lastBody = rec.body;
    }
    std::vector<FoundPair> found;
    for (const FoundPair& p : lastFound)
      if (!p.a->changed && !p.b->changed && p.a->lastLive && p.b->lastLive) found.push_back(p);
    for (auto& r : colliders) {
      ColliderRecord& rec = *r;
      if (!rec.changed || !rec.lastLive) continue;
      // A solid collider pairs only with triggers, a static one only with colliders on a body. The
      // triggers and the static colliders seldom move: their candidates are kept (Candidates).
      auto consider = [&](ColliderRecord* other) { return Consider(rec, *other, found); };
      if (!rec.collider->IsTrigger()) {
        for (ColliderRecord* other : Candidates(rec, triggerTree))
          if (!consider(other)) break;
      } else {
        bodyTree.Query(rec.aabb, consider);
        if (rec.body && found.size() < static_cast<std::size_t>(2 * kMaxTriggerPairs))
          for (ColliderRecord* other : Candidates(rec, staticTree))
            if (!consider(other)) break;
      }
      if (found.size() >= static_cast<std::size_t>(2 * kMaxTriggerPairs)) break;
    }
    lastFoundWhole = found.size() < static_cast<std::size_t>(2 * kMaxTriggerPairs);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    lastFound = found;
    const bool tooMany = found.size() > static_cast<std::size_t>(kMaxTriggerPairs);
    if (tooMany) found.resize(static_cast<std::size_t>(kMaxTriggerPairs));
    if (tooMany && !warnedTriggers)
      Log::Error("Physics: more than " + std::to_string(kMaxTriggerPairs) +
                 " trigger pairs overlap at once; only the first are reported until fewer overlap.");
    warnedTriggers = tooMany;
    return found;
  }

  void Deliver(TriggerPhase phase, const Ref<Collider>& self, const Ref<Collider>& other) {
    if (!IsLive(self.Get()) || !IsLive(other.Get())) return;
    // The list is taken for this call and given back after it, so it is allocated once.
    std::vector<Ref<Component>> receivers = std::move(receiverScratch);
    receivers.clear();
    // A component whose callback for this phase is the base one has nothing to be told.
    const std::uint8_t none = phase == TriggerPhase::Enter  ? Component::kNoTriggerEnter
                              : phase == TriggerPhase::Stay ? Component::kNoTriggerStay
                                                            : Component::kNoTriggerExit;
    auto gather = [&](GameObject& go) {
      for (auto& c : go.Components())
        if (!(c->_noTriggerCalls & none)) receivers.emplace_back(c.get());
    };
    GameObject& go = self->GetGameObject();
    gather(go);
    if (ColliderRecord* rec = Find(self.Get()); rec && rec->body && &rec->body->GetGameObject() != &go)
      gather(rec->body->GetGameObject());
    CallReceivers(phase, self, other, receivers);
    receiverScratch = std::move(receivers);
  }

  void CallReceivers(TriggerPhase phase, const Ref<Collider>& self, const Ref<Collider>& other,
                     const std::vector<Ref<Component>>& receivers) {
    for (auto& rc : receivers) {
      // A handler may have disabled, deactivated or destroyed either side.
      if (!IsLive(self.Get()) || !IsLive(other.Get())) return;
      Component* c = rc.Get();
      if (!c || !c->_enableCalled || c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
      switch (phase) {
        case TriggerPhase::Enter:
          c->OnTriggerEnter(*other);
          break;
        case TriggerPhase::Stay:
          c->OnTriggerStay(*other);
          break;
        case TriggerPhase::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    }
  }

  void UpdateTriggers() {
    // A collider that left the world or is about to be destroyed leaves its pairs silently.
    std::erase_if(pairs, [&](const Pair& p) { return !IsLive(p.a.Get()) || !IsLive(p.b.Get()); });
    std::vector<FoundPair> found = FindTriggerPairs();

    std::vector<Pair> next;
    next.reserve(found.size());
    std::vector<Pair> entered, stayed, exited;
    auto old = pairs.begin();
    for (const FoundPair& f : found) {
      const PairKey& key = f.key;
      while (old != pairs.end() && old->key < key) exited.push_back(*old++);
      if (old != pairs.end() && old->key == key) {  // still overlapping: its references hold
        stayed.push_back(*old);
        next.push_back(std::move(*old++));
        continue;
      }
      Pair p{key, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)};
      entered.push_back(p);
      next.push_back(std::move(p));
    }
    while (old != pairs.end()) exited.push_back(*old++);
    pairs = std::move(next);

    // Handlers run from here on and may change anything, including `pairs`.
    for (auto& p : exited) {
      Deliver(TriggerPhase::Exit, p.a, p.b);
      Deliver(TriggerPhase::Exit, p.b, p.a);
    }
    for (auto& p : entered) {
      Deliver(TriggerPhase::Enter, p.a, p.b);
      Deliver(TriggerPhase::Enter, p.b, p.a);
    }
    for (auto& p : stayed) {
      Deliver(TriggerPhase::Stay, p.a, p.b);
      Deliver(TriggerPhase::Stay, p.b, p.a);
    }
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered must not call back into a world that is gone.
  for (auto& rec : _impl->colliders) {
    rec->collider->_world = nullptr;
    rec->collider->_record = nullptr;
  }
  for (Rigidbody* rb : _impl->bodies) {
    rb->_world = nullptr;
    rb->_body = nullptr;
  }
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& w = *_impl;
  w.PushBodies(dt);
  for (auto& rec : w.colliders) w.SyncFixture(*rec);
  w.structureChanged = false;
  if (dt > 0) {
    if (w.ContactPairsWithinLimit()) {
      w.warnedContacts = false;
      w.world.Step(dt, kVelocityIterations, kPositionIterations);
    } else if (!w.warnedContacts) {
      w.warnedContacts = true;
      Log::Error("Physics: more than " + std::to_string(kMaxContactPairs) +
                 " pairs of colliders overlap where one moves by physics, more than one step can solve; "
                 "the bodies stand still until they part.");
    }
  }
  w.PullBodies();
  w.RefreshAllOverlaps();
  w.UpdateTriggers();
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(const glm::vec3& center, float radius, bool includeTriggers) {
  Impl& w = *_impl;
  w.RefreshAllOverlaps();
  ColliderRecord probe;
  probe.overlap.Set(detail::PlaneShape{true, {center.x, center.z}, {}, 0, std::max(radius, 0.0f)}, false);
  b2Transform identity;
  identity.SetIdentity();
  probe.overlap.Get().ComputeAABB(&probe.aabb, identity, 0);
  std::vector<Collider*> out;
  auto consider = [&](ColliderRecord* rec) {
    if (!includeTriggers && rec->collider->IsTrigger()) return true;
    if (!Impl::IsLive(rec->collider)) return true;
    if (b2TestOverlap(probe.aabb, rec->aabb) && Impl::Overlaps(probe, *rec)) out.push_back(rec->collider);
    return true;
  };
  w.staticTree.Query(probe.aabb, consider);
  w.bodyTree.Query(probe.aabb, consider);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  auto& colliders = _impl->colliders;
  const std::uint64_t id = collider.GetInstanceID();
  auto it = std::lower_bound(colliders.begin(), colliders.end(), id, Impl::ByColliderId);
  if (it != colliders.end() && (*it)->id == id) return;
  it = colliders.insert(it, std::make_unique<ColliderRecord>());
  (*it)->collider = &collider;
  (*it)->id = id;
  collider._world = this;
  collider._record = it->get();
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  Impl& w = *_impl;
  ColliderRecord* rec = w.Find(&collider);
  collider._world = nullptr;
  collider._record = nullptr;
  if (!rec) return;
  w.DestroyFixture(*rec);
  if (rec->proxy != b2_nullNode) w.TreeOf(*rec).Destroy(rec->proxy);
  if (rec->triggerProxy != b2_nullNode) w.triggerTree.Destroy(rec->triggerProxy);
  std::uint64_t id = collider.GetInstanceID();
  std::erase_if(w.pairs, [id](const Pair& p) { return p.key.first == id || p.key.second == id; });
  std::erase_if(w.lastFound, [rec](const FoundPair& p) { return p.a == rec || p.b == rec; });
  auto it = std::lower_bound(w.colliders.begin(), w.colliders.end(), id, Impl::ByColliderId);
  if (it != w.colliders.end() && it->get() == rec) w.colliders.erase(it);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  Impl& w = *_impl;
  auto it = std::lower_bound(w.bodies.begin(), w.bodies.end(), body.GetInstanceID(), Impl::ByBodyId);
  if (it != w.bodies.end() && *it == &body) return;
  w.bodies.insert(it, &body);
  body._world = this;
  w.CreateBody(body);
  w.structureChanged = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  Impl& w = *_impl;
  body._world = nullptr;
  auto it = std::lower_bound(w.bodies.begin(), w.bodies.end(), body.GetInstanceID(), Impl::ByBodyId);
  if (it == w.bodies.end() || *it != &body) return;
  w.bodies.erase(it);
  // Its fixtures go with the Box2D body; the colliders find their new body at the next step.
  for (auto& rec : w.colliders)
    if (rec->body == &body) {
      rec->fixture = nullptr;
      rec->body = nullptr;
      rec->resolved = false;
    }
  if (body._body) {
    if (!body._isKinematic) {
      b2Vec2 v = body._body->GetLinearVelocity();
      body._velocity = {v.x, 0.0f, v.y};
      body._angularVelocity = body._body->GetAngularVelocity();
    }
    w.world.DestroyBody(body._body);
    body._body = nullptr;
  }
  w.structureChanged = true;
}

void PhysicsWorld::OnBodyChanged(Rigidbody& rb) {
  if (!rb._body) return;
  b2Body* b = rb._body;
  b->SetType(rb._isKinematic ? b2_kinematicBody : b2_dynamicBody);
  Impl::KeepInBroadPhaseOnlyIfItCollides(*b);
  b->SetFixedRotation(rb._freezeRotation);
  if (rb._isKinematic) {
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetAngularVelocity(0);
  }
  rb.ApplyMass();
  b->SetAwake(true);
}

}  // namespace engine
