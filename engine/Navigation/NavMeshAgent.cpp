#include "engine/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <DetourCommon.h>
#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Navigation/NavMeshWorld.h"
#include "engine/Navigation/detail/NavMeshWorldImpl.h"

namespace engine {

namespace {

constexpr float kMinBrakeSpeed = 0.5f;   // m/s: braking never crawls the last centimetres
constexpr float kTurnMinSpeed = 0.1f;    // m/s: slower than this the facing is kept
constexpr float kSlowdownFloor = 0.25f;  // metres: see BeforeCrowdUpdate
constexpr float kMinAgentSize = 0.01f;   // metres: the smallest radius and height the crowd is given

float Dist2D(const float* a, const float* b) { return dtVdist2D(a, b); }

std::string Where(const glm::vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

std::span<const std::string_view> EnumNames(ObstacleAvoidanceType) {
  static constexpr std::string_view kNames[] = {"None", "Low", "Medium", "Good", "High"};
  return kNames;
}

// ---- Impl: the crowd ---------------------------------------------------------------------

void NavMeshWorld::Impl::AddAgent(NavMeshAgent& a) {
  agents.push_back(&a);
  a._crowdIndex = -1;
  a._joinPending = true;
  anyPending = true;
  a._joinTriedPose = 0;
  a._hasPath = false;
  a._arrived = false;
  a._warnedOffMesh = false;
}

void NavMeshWorld::Impl::RemoveAgent(NavMeshAgent& a) {
  if (a._crowdIndex >= 0 && crowd) {
    crowd->removeAgent(a._crowdIndex);
    --crowdCount;
  }
  a._crowdIndex = -1;
  a._joinPending = false;
  a._hasPath = false;
  a._arrived = false;
  agents.erase(std::remove(agents.begin(), agents.end(), &a), agents.end());
}

void NavMeshWorld::Impl::RecreateCrowd(int capacity) {
  if (crowd) dtFreeCrowd(crowd);
  crowd = nullptr;
  crowdCount = 0;
  for (NavMeshAgent* a : agents)
    if (a->_crowdIndex >= 0) {
      a->_crowdIndex = -1;
      a->_joinPending = true;
      anyPending = true;
      a->_joinTriedPose = 0;
    }
  if (!navMesh) return;
  crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, kCrowdMaxAgentRadius, navMesh)) {
    Log::Error("Navigation: could not set up the crowd of " + std::to_string(capacity) + " agents.");
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    return;
  }
  crowdCapacity = capacity;
  // Avoidance qualities Low, Medium, Good, High: more velocity samples, better steering.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd->setObstacleAvoidanceParams(i, &p);
  }
}

void NavMeshWorld::Impl::JoinPendingAgents() {
  // Most frames nobody waits: no walk over every agent then.
  if (!navMesh || !anyPending) return;
  int needed = 0;
  bool any = false;
  for (const NavMeshAgent* a : agents) {
    if (a->_crowdIndex >= 0 || a->_joinPending) ++needed;
    any = any || a->_joinPending;
  }
  anyPending = any;
  if (!any) return;
  if (!crowd || needed > crowdCapacity) {
    int capacity = crowdCapacity;
    while (capacity < needed) capacity *= 2;
    RecreateCrowd(capacity);  // everyone joins again below
    if (!crowd) return;
  }
  bool still = false;
  for (NavMeshAgent* a : agents)
    if (a->_joinPending) {
      TryJoin(*a);
      still = still || a->_joinPending;
    }
  anyPending = still;
}

void NavMeshWorld::Impl::TryJoin(NavMeshAgent& a) {
  Transform& t = a.GetTransform();
  const unsigned long long pose = t.PoseVersion();
  if (a._joinTriedPose == pose) return;  // failed from here already: wait for a move
  const glm::vec3 p = t.Position();
  const float ext[3] = {kSnapExtent, kSnapExtent, kSnapExtent};
  dtPolyRef ref;
  glm::vec3 onMesh;
  if (!Snap(p, ext, ref, onMesh)) {
    a._joinTriedPose = pose;
    if (!a._warnedOffMesh) {
      Log::Warning("NavMeshAgent on '" + a.GetGameObject().GetName() + "': no navmesh within 2 m of " + Where(p) +
                   "; it waits until it is moved onto the navmesh.");
      a._warnedOffMesh = true;
    }
    return;
  }
  const dtCrowdAgentParams params = MakeParams(a);
  const int idx = crowd->addAgent(&onMesh.x, &params);
  if (idx < 0) {
    a._joinTriedPose = pose;
    Log::Error("NavMeshAgent on '" + a.GetGameObject().GetName() + "': the crowd refused it.");
    return;
  }
  a._crowdIndex = idx;
  ++crowdCount;
  a._joinPending = false;
  a._warnedOffMesh = false;
  // The transform stays where it is until the crowd moves the agent.
  a._written = p;
  a._crowdPosition = onMesh;
  a._writtenPose = pose;
  if (a._hasPath && (!a._arrived || a._partial) && !PlanPath(a, a._requested)) a._hasPath = false;
}

dtCrowdAgentParams NavMeshWorld::Impl::MakeParams(const NavMeshAgent& a) const {
  dtCrowdAgentParams p{};
  // Content is held to these on load; the floors catch values set by code.
  p.radius = std::max(a._radius, kMinAgentSize);
  p.height = std::max(a._height, kMinAgentSize);
  p.maxAcceleration = std::max(a._acceleration, 0.0f);
  p.maxSpeed = std::max(a._speed, 0.0f);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  const ObstacleAvoidanceType quality = std::min(a._obstacleAvoidanceType, a._maxObstacleAvoidanceType);
  if (quality != ObstacleAvoidanceType::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(quality) - 1);
  }
  p.queryFilterType = 0;
  return p;
}

const dtCrowdAgent* NavMeshWorld::Impl::CrowdAgent(const NavMeshAgent& a) const {
  if (!crowd || a._crowdIndex < 0) return nullptr;
  return crowd->getAgent(a._crowdIndex);
}

dtCrowdAgent* NavMeshWorld::Impl::EditableCrowdAgent(const NavMeshAgent& a) {
  if (!crowd || a._crowdIndex < 0) return nullptr;
  return crowd->getEditableAgent(a._crowdIndex);
}

bool NavMeshWorld::Impl::PlanPath(NavMeshAgent& a, const glm::vec3& target) {
  dtCrowdAgent* ag = EditableCrowdAgent(a);
  if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  dtPolyRef endRef;
  glm::vec3 end;
  if (!SnapNear(target, ag->targetRef, endRef, end)) return false;
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  if (!startRef) return false;
  int n = 0;
  const dtStatus st = query->findPath(startRef, endRef, ag->npos, &end.x, &filter, pathScratch.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  // The corridor ends on the last polygon reached; the target stays the asked one, so the crowd
  // plans again now and then while the path is partial (an obstacle may have gone).
  const dtPolyRef last = pathScratch[static_cast<std::size_t>(n - 1)];
  glm::vec3 corridorEnd = end;
  if (last != endRef) query->closestPointOnPoly(last, &end.x, &corridorEnd.x, nullptr);
  ag->corridor.setCorridor(&corridorEnd.x, pathScratch.data(), n);
  ag->boundary.reset();
  ag->partial = last != endRef;
  ag->targetRef = endRef;
  dtVcopy(ag->targetPos, &end.x);
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->ncorners = 0;  // the old path's corners must not brake the new one
  a._partial = last != endRef;
  a._requested = target;
  a._destination = end;
  a._hasPath = true;
  a._arrived = false;
  a._mustPlan = true;
  return true;
}

bool NavMeshWorld::Impl::SetDestination(NavMeshAgent& a, const glm::vec3& target) {
  EnsureReady();
  const dtCrowdAgent* ag = CrowdAgent(a);
  if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) {
    if (!a._warnedOffMesh) {
      Log::Warning("NavMeshAgent on '" + a.GetGameObject().GetName() +
                   "': SetDestination needs the agent on the navmesh.");
      a._warnedOffMesh = true;
    }
    return false;
  }
  // The same target again (followers and idle workers refresh it every frame): nothing changes,
  // unless it had arrived and was pushed off its spot since (by agents crowding in, or by code):
  // then it walks back, or a queue's head pushed aside would stay off its spot for good.
  if (a._hasPath && glm::length(target - a._requested) < 1e-3f) {
    if (!a._arrived || Dist2D(ag->npos, &a._arrivedAt.x) <= kPushTolerance) return true;
    return PlanPath(a, target);
  }
  // A small move of the end of a path being walked slides it over the surface, no new plan.
  if (a._hasPath && !a._arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
      glm::length(target - a._requested) < 0.5f) {
    dtPolyRef endRef;
    glm::vec3 end;
    if (!SnapNear(target, ag->targetRef, endRef, end)) return false;
    dtCrowdAgent* e = EditableCrowdAgent(a);
    if (e->corridor.moveTargetPosition(&end.x, query, &filter)) {
      const float* got = e->corridor.getTarget();
      if (Dist2D(got, &end.x) < 0.01f) {
        e->targetRef = e->corridor.getLastPoly();
        dtVcopy(e->targetPos, got);
        a._requested = target;
        a._destination = end;
        return true;
      }
    }
  }
  return PlanPath(a, target);
}

void NavMeshWorld::Impl::StopMotion(NavMeshAgent& a) {
  if (dtCrowdAgent* ag = EditableCrowdAgent(a)) {
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }
}

void NavMeshWorld::Impl::ResetPath(NavMeshAgent& a) {
  if (crowd && a._crowdIndex >= 0) crowd->resetMoveTarget(a._crowdIndex);
  StopMotion(a);
  a._hasPath = false;
  a._arrived = false;
}

bool NavMeshWorld::Impl::Warp(NavMeshAgent& a, const glm::vec3& position, bool byCode) {
  if (!navMesh || !crowd) return false;
  Transform& t = a.GetTransform();
  const float ext[3] = {kSnapExtent, kSnapExtent, kSnapExtent};
  dtPolyRef ref;
  glm::vec3 onMesh;
  if (!Snap(position, ext, ref, onMesh)) {
    if (byCode && a._crowdIndex >= 0) {
      // Carried off the navmesh: out of the crowd until it is put back on.
      crowd->removeAgent(a._crowdIndex);
      --crowdCount;
      a._crowdIndex = -1;
      a._joinPending = true;
      anyPending = true;
      a._joinTriedPose = t.PoseVersion();
    }
    return false;
  }
  if (a._crowdIndex >= 0) {
    crowd->removeAgent(a._crowdIndex);
    --crowdCount;
    a._crowdIndex = -1;
  }
  const dtCrowdAgentParams params = MakeParams(a);
  const int idx = crowd->addAgent(&onMesh.x, &params);
  if (idx < 0) {
    a._joinPending = true;
    anyPending = true;
    return false;
  }
  a._crowdIndex = idx;
  ++crowdCount;
  a._joinPending = false;
  if (byCode) {
    a._written = t.Position();  // where the code put it stays until the agent walks
  } else {
    t.SetPosition(onMesh);
    a._written = onMesh;
  }
  a._crowdPosition = onMesh;
  a._writtenPose = t.PoseVersion();
  if (a._hasPath && (!a._arrived || a._partial) && !PlanPath(a, a._requested)) a._hasPath = false;
  return true;
}

void NavMeshWorld::Impl::FollowMovedTransforms() {
  for (NavMeshAgent* a : agents) {
    if (a->_crowdIndex < 0) continue;
    Transform& t = a->GetTransform();
    if (t.PoseVersion() == a->_writtenPose) continue;
    a->_writtenPose = t.PoseVersion();
    const glm::vec3 p = t.Position();
    if (glm::length(p - a->_written) > kWarpThreshold) Warp(*a, p, true);
  }
}

void NavMeshWorld::Impl::ReplanAfterCarving() {
  tilesChanged = false;
  // A rebuilt tile renews its polygon refs: a path through it is planned again at once (around
  // a new cut), and a partial one in case the cut that ended it has gone. An agent whose own
  // polygon went is left to the crowd, which moves it back onto the navmesh and replans.
  for (NavMeshAgent* a : agents) {
    if (a->_crowdIndex < 0 || !a->_hasPath || (a->_arrived && !a->_partial)) continue;
    dtCrowdAgent* ag = EditableCrowdAgent(*a);
    if (!query->isValidPolyRef(ag->corridor.getFirstPoly(), &filter)) {
      // Its own polygon was rebuilt (or cut away under it): back onto the nearest one.
      const float ext[3] = {kSnapExtent, kSnapExtent, kSnapExtent};
      dtPolyRef ref;
      glm::vec3 onMesh;
      if (!Snap(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]), ext, ref, onMesh))
        continue;  // the crowd gives up on it
      dtVcopy(ag->npos, &onMesh.x);
      ag->corridor.reset(ref, &onMesh.x);
      ag->boundary.reset();
    } else if (!a->_partial && ag->corridor.isValid(ag->corridor.getPathCount(), query, &filter)) {
      continue;
    }
    PlanPath(*a, a->_requested);
  }
}

float NavMeshWorld::Impl::CornerDistanceToEnd(const dtCrowdAgent& ag) {
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
  // The corridor drops corners within a centimetre: none left means standing on the end.
  if (ag.ncorners == 0) return Dist2D(ag.npos, ag.corridor.getTarget());
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return std::numeric_limits<float>::infinity();
  float sum = 0;
  const float* prev = ag.npos;
  for (int i = 0; i < ag.ncorners; ++i) {
    sum += Dist2D(prev, &ag.cornerVerts[i * 3]);
    prev = &ag.cornerVerts[i * 3];
  }
  return sum;
}

float NavMeshWorld::Impl::RemainingDistance(NavMeshAgent& a) {
  if (!a._hasPath) return 0;
  dtCrowdAgent* ag = EditableCrowdAgent(a);
  if (!ag) return glm::length(a._destination - a.GetTransform().Position());
  if (a._arrived) return std::min(Dist2D(ag->npos, &a._destination.x), a._stoppingDistance);
  // Further than the crowd's own four corners: along the whole corridor.
  const int n = ag->corridor.findCorners(cornerScratch.data(), cornerFlagScratch.data(), cornerPolyScratch.data(),
                                         kMaxPath, query, &filter);
  const float* target = ag->corridor.getTarget();
  if (n == 0) return Dist2D(ag->npos, target);
  float sum = 0;
  const float* prev = ag->npos;
  for (int i = 0; i < n; ++i) {
    sum += Dist2D(prev, &cornerScratch[static_cast<std::size_t>(i) * 3]);
    prev = &cornerScratch[static_cast<std::size_t>(i) * 3];
  }
  if (!(cornerFlagScratch[static_cast<std::size_t>(n - 1)] & DT_STRAIGHTPATH_END)) sum += Dist2D(prev, target);
  return sum;
}

void NavMeshWorld::Impl::BeforeCrowdUpdate(NavMeshAgent& a, float dt) {
  dtCrowdAgent* ag = EditableCrowdAgent(a);
  // Replans are ours (after carving, at a partial end): the crowd's timed ones stay off.
  ag->targetReplanTime = 0;
  dtCrowdAgentParams p = MakeParams(a);
  const bool moving = a._hasPath && !a._arrived && !a._isStopped;
  if (!moving) {
    // Standing still: avoidance could only pick the zero velocity, so its sampling is skipped.
    p.maxSpeed = 0;
    p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    ag->params = p;
    StopMotion(a);
    a._mustPlan = true;
    return;
  }
  if (HoldsVelocity(a, dt)) {
    p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    ag->params = p;
    HoldVelocity(a, *ag);
    return;
  }
  float speed = p.maxSpeed;
  const float left = CornerDistanceToEnd(*ag);
  // Auto braking: the fastest speed from which Acceleration still stops at the stopping distance.
  if (a._autoBraking && std::isfinite(left))
    speed = std::min(speed, std::max(std::sqrt(2.0f * p.maxAcceleration * std::max(left - a._stoppingDistance, 0.0f)),
                                     kMinBrakeSpeed));
  // The crowd itself slows every agent within two radii of the end in proportion to the distance
  // left; raise the top speed there so the speed chosen above holds down to the last quarter metre.
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    const float d = Dist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
    const float slow = 2.0f * p.radius;
    if (d < slow) speed *= slow / std::max(d, kSlowdownFloor);
  }
  p.maxSpeed = speed;
  ag->params = p;
}

bool NavMeshWorld::Impl::HoldsVelocity(NavMeshAgent& a, float dt) {
  if (a._velocityPlanningRate <= 0) return false;
  const float interval = 1.0f / a._velocityPlanningRate;
  const dtCrowdAgent* ag = CrowdAgent(a);
  // A plan is due once its interval has passed (a thousandth early, so that 20 a second at 60
  // frames a second is every third frame), and at once for a new path or a start from standing.
  a._sincePlanned += dt;
  const bool due = a._mustPlan || a._sincePlanned >= 0.999f * interval ||
                   ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0;
  if (!due) return true;
  a._sincePlanned = a._mustPlan ? 0.0f : std::clamp(a._sincePlanned - interval, 0.0f, interval);
  a._mustPlan = false;
  return false;
}

// The crowd walks an agent at a velocity of our choosing only as a velocity target, which
// forgets its path (the corridor is cut to the polygon it stands on): the path is kept here and
// put back after the update, from the polygon the agent reached.
void NavMeshWorld::Impl::HoldVelocity(NavMeshAgent& a, dtCrowdAgent& ag) {
  detail::HeldAgent h;
  h.agent = &a;
  h.firstPoly = heldPolys.size();
  h.polyCount = ag.corridor.getPathCount();
  heldPolys.insert(heldPolys.end(), ag.corridor.getPath(), ag.corridor.getPath() + h.polyCount);
  dtVcopy(h.corridorEnd, ag.corridor.getTarget());
  dtVcopy(h.targetPos, ag.targetPos);
  h.partial = ag.partial;
  held.push_back(h);
  ag.targetState = DT_CROWDAGENT_TARGET_VELOCITY;
  dtVcopy(ag.targetPos, ag.nvel);
}

void NavMeshWorld::Impl::RestoreHeldPaths() {
  for (const detail::HeldAgent& h : held) {
    NavMeshAgent& a = *h.agent;
    dtCrowdAgent* ag = EditableCrowdAgent(a);
    if (!ag) continue;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    dtVcopy(ag->targetPos, h.targetPos);
    ag->partial = h.partial;
    const dtPolyRef* path = heldPolys.data() + h.firstPoly;
    const dtPolyRef* end = path + h.polyCount;
    const dtPolyRef* at = std::find(path, end, ag->corridor.getFirstPoly());
    if (at != end) {
      ag->corridor.setCorridor(h.corridorEnd, at, static_cast<int>(end - at));
    } else if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
      // Pushed off its path's polygons: the path is planned again from where it stands.
      ag->partial = false;
      if (!PlanPath(a, a._requested)) ResetPath(a);
    }
  }
  held.clear();
  heldPolys.clear();
}

void NavMeshWorld::Impl::AfterCrowdUpdate(NavMeshAgent& a, float dt) {
  dtCrowdAgent* ag = EditableCrowdAgent(a);
  if (a._hasPath && !a._arrived) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      ResetPath(a);
    } else if (CornerDistanceToEnd(*ag) <= a._stoppingDistance + kArrivalTolerance) {
      // At the end of a partial path: plan on from here, as a path longer than kMaxPath
      // polygons is cut short; only when that gets no further has the agent arrived.
      bool further = false;
      if (a._partial && PlanPath(a, a._requested))
        further = Dist2D(ag->npos, ag->corridor.getTarget()) > a._stoppingDistance + kArrivalTolerance + 0.1f;
      if (!further) {
        a._arrived = true;
        a._arrivedAt = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        crowd->resetMoveTarget(a._crowdIndex);
      }
    }
  }
  if (!a._hasPath || a._arrived || a._isStopped) StopMotion(a);

  Transform& t = a.GetTransform();
  bool wrote = false;
  const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  const glm::vec3 d = pos - a._crowdPosition;
  if (glm::dot(d, d) > 1e-10f) {
    t.SetPosition(pos);
    a._written = pos;
    a._crowdPosition = pos;
    wrote = true;
  }
  if (a._updateRotation) {
    const glm::vec3 v(ag->vel[0], 0, ag->vel[2]);
    if (glm::dot(v, v) > kTurnMinSpeed * kTurnMinSpeed) {
      const glm::quat from = t.Rotation();
      const glm::quat to = quat::LookRotation(glm::normalize(v));
      const glm::quat next = quat::RotateTowards(from, to, a._angularSpeed * dt);
      if (quat::Angle(from, next) > 1e-3f) {
        t.SetRotation(next);
        wrote = true;
      }
    }
  }
  if (wrote) a._writtenPose = t.PoseVersion();
}

// ---- NavMeshAgent ------------------------------------------------------------------------

void NavMeshAgent::Load(FieldReader& r) {
  r.Field("_speed", _speed, Limit::AtLeast(0));
  r.Field("_angularSpeed", _angularSpeed, Limit::AtLeast(0));
  r.Field("_acceleration", _acceleration, Limit::AtLeast(0));
  r.Field("_stoppingDistance", _stoppingDistance, Limit::AtLeast(0));
  r.Field("_radius", _radius, Limit::AtLeast(kMinAgentSize));
  r.Field("_height", _height, Limit::AtLeast(kMinAgentSize));
  r.Field("_autoBraking", _autoBraking);
  r.Field("_obstacleAvoidanceType", _obstacleAvoidanceType);
  r.Field("_maxObstacleAvoidanceType", _maxObstacleAvoidanceType);
  r.Field("_avoidancePriority", _avoidancePriority, Limit::Range(0, 99));
  r.Field("_updateRotation", _updateRotation);
  r.Field("_velocityPlanningRate", _velocityPlanningRate, Limit::Range(0, 1000));
  if (_velocityPlanningRate > 0 && _velocityPlanningRate < 1)
    r.FailField("_velocityPlanningRate",
                "is 0 (plans every frame) or 1 to 1000 plans a second; fewer than one a second would walk an "
                "agent blind for seconds");
}

// The agent keeps the world it joined: its queries run several times a frame for every student,
// and looking the system up each time was a cast per system.
void NavMeshAgent::OnEnable() {
  _world = &World().System<NavMeshWorld>();
  _world->_impl->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (_world) _world->_impl->RemoveAgent(*this);
  _world = nullptr;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavMeshWorld* w = Crowd();
  if (!w) {
    Log::Warning("NavMeshAgent on '" + GetGameObject().GetName() + "': SetDestination on a disabled agent.");
    return false;
  }
  return w->_impl->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (NavMeshWorld* w = Crowd()) w->_impl->ResetPath(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) { _isStopped = stopped; }

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
  NavMeshWorld* w = Crowd();
  if (!w) return;
  w->_impl->EnsureReady();
  if (dtCrowdAgent* ag = w->_impl->EditableCrowdAgent(*this)) dtVcopy(ag->vel, &velocity.x);
}

void NavMeshAgent::SetSpeed(float v) { _speed = v; }
void NavMeshAgent::SetAngularSpeed(float v) { _angularSpeed = v; }
void NavMeshAgent::SetAcceleration(float v) { _acceleration = v; }
void NavMeshAgent::SetStoppingDistance(float v) { _stoppingDistance = v; }
void NavMeshAgent::SetAutoBraking(bool v) { _autoBraking = v; }
void NavMeshAgent::SetRadius(float v) { _radius = v; }
void NavMeshAgent::SetHeight(float v) { _height = v; }
void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType v) { _obstacleAvoidanceType = v; }
void NavMeshAgent::SetMaxObstacleAvoidanceType(ObstacleAvoidanceType v) { _maxObstacleAvoidanceType = v; }
void NavMeshAgent::SetAvoidancePriority(int v) { _avoidancePriority = std::clamp(v, 0, 99); }
void NavMeshAgent::SetUpdateRotation(bool v) { _updateRotation = v; }
void NavMeshAgent::SetVelocityPlanningRate(float v) {
  _velocityPlanningRate = std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavMeshWorld* w = Crowd();
  if (!w) return false;
  w->_impl->EnsureReady();
  return w->_impl->Warp(*this, position, false);
}

glm::vec3 NavMeshAgent::Destination() const { return _hasPath ? _destination : GetTransform().Position(); }

bool NavMeshAgent::HasPath() const { return _hasPath; }

float NavMeshAgent::RemainingDistance() const {
  NavMeshWorld* w = Crowd();
  return w ? w->_impl->RemainingDistance(const_cast<NavMeshAgent&>(*this)) : 0.0f;
}

glm::vec3 NavMeshAgent::Velocity() const {
  NavMeshWorld* w = Crowd();
  const dtCrowdAgent* ag = w ? w->_impl->CrowdAgent(*this) : nullptr;
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::SteeringTarget() const {
  NavMeshWorld* w = Crowd();
  const dtCrowdAgent* ag = w ? w->_impl->CrowdAgent(*this) : nullptr;
  if (ag && _hasPath && !_arrived && ag->ncorners > 0)
    return {ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2]};
  return _hasPath ? _destination : GetTransform().Position();
}

bool NavMeshAgent::IsOnNavMesh() const {
  NavMeshWorld* w = Crowd();
  if (!w) return false;
  w->_impl->EnsureReady();
  const dtCrowdAgent* ag = w->_impl->CrowdAgent(*this);
  return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace engine
