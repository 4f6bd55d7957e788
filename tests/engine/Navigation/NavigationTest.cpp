#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Navigation/Navigation.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float DistXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct NavigationTest : ::testing::Test {
  Engine engine;
  LogCapture log;

  NavMeshSurface& Floor(const glm::vec3& position, const glm::vec3& size) {
    GameObject& go = engine.CreateGameObject("Floor");
    go.GetTransform().SetPosition(position);
    auto& s = go.AddComponent<NavMeshSurface>();
    s.SetSize(size);
    return s;
  }
  NavMeshObstacle& Wall(const glm::vec3& position, const glm::vec3& size) {
    GameObject& go = engine.CreateGameObject("Wall");
    go.GetTransform().SetPosition(position);
    auto& o = go.AddComponent<NavMeshObstacle>();
    o.SetSize(size);
    return o;
  }
  NavMeshAgent& Agent(const glm::vec3& position) {
    GameObject& go = engine.CreateGameObject("Agent");
    go.GetTransform().SetPosition(position);
    return go.AddComponent<NavMeshAgent>();
  }
  // Steps frames until `done` holds (checked after each frame); false after `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < maxFrames; ++i) {
      engine.Step(kFrame);
      if (eachFrame) eachFrame();
      if (done()) return true;
    }
    return false;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  NavMeshPath Path(const glm::vec3& from, const glm::vec3& to) {
    NavMeshPath p;
    NavMesh::CalculatePath(from, to, p);
    return p;
  }
  // Whether the navmesh covers `p` itself (its height may differ by a voxel).
  static bool OnMesh(const glm::vec3& p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, 0.3f, hit) && DistXZ(hit.Position, p) < 0.02f;
  }
  static float Length(const NavMeshPath& p) {
    float sum = 0;
    for (std::size_t i = 1; i < p.Corners().size(); ++i) sum += glm::distance(p.Corners()[i - 1], p.Corners()[i]);
    return sum;
  }
};

bool InsideXZ(const glm::vec3& p, const glm::vec3& center, const glm::vec3& half) {
  return std::fabs(p.x - center.x) < half.x && std::fabs(p.z - center.z) < half.z;
}

}  // namespace

// A 20 × 20 floor with a wall across its middle that leaves gaps at both ends.
TEST_F(NavigationTest, AgentWalksAroundWallAndArrives) {
  Floor({0, 0, 0}, {20, 0.1f, 20});
  const glm::vec3 wallCenter{0, 0.5f, 0}, wallHalf{0.5f, 0.5f, 6.0f};
  Wall(wallCenter, wallHalf * 2.0f);
  NavMeshAgent& agent = Agent({-6, 0, 0});
  const glm::vec3 goal{6, 0, 0};

  NavMeshPath path = Path({-6, 0, 0}, goal);
  ASSERT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.Corners().size(), 3u);
  EXPECT_LT(DistXZ(path.Corners().front(), {-6, 0, 0}), 0.05f);
  EXPECT_LT(DistXZ(path.Corners().back(), goal), 0.05f);
  for (std::size_t i = 1; i + 1 < path.Corners().size(); ++i)  // the turns are past a wall end, clear of it
    EXPECT_GT(std::fabs(path.Corners()[i].z), wallHalf.z + 0.3f);
  for (std::size_t i = 1; i < path.Corners().size(); ++i) {  // no leg crosses the wall
    const glm::vec3 a = path.Corners()[i - 1], b = path.Corners()[i];
    if ((a.x < 0) != (b.x < 0)) {
      const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
      EXPECT_GT(std::fabs(z), wallHalf.z);
    }
  }

  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_TRUE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_NEAR(agent.RemainingDistance(), Length(path), 0.3f);

  Transform& t = agent.GetTransform();
  bool facedVelocity = false;
  const bool arrived = StepUntil(
      [&] { return agent.RemainingDistance() <= agent.StoppingDistance() && glm::length(agent.Velocity()) == 0; },
      8 * 60,
      [&] {
        ASSERT_FALSE(InsideXZ(t.Position(), wallCenter, wallHalf)) << "walked through the wall";
        const glm::vec3 v = agent.Velocity();
        if (glm::length(v) > 2.0f && glm::dot(t.Forward(), glm::normalize(v)) > 0.9f) facedVelocity = true;
      });
  ASSERT_TRUE(arrived) << "still " << agent.RemainingDistance() << " m to go";
  EXPECT_LT(DistXZ(t.Position(), goal), 0.1f);
  EXPECT_NEAR(t.Position().y, 0.0f, 0.01f);  // on the floor, not a voxel above it
  EXPECT_TRUE(facedVelocity);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
}

// A corridor 3 m wide along x; an obstacle placed across it, or across half of it.
TEST_F(NavigationTest, ObstacleCarvesCorridorAndRestoresWhenDisabled) {
  Floor({0, 0, 0}, {20, 0.1f, 3});
  const glm::vec3 from{-8, 0, 0}, to{8, 0, 0};
  const NavMeshPath direct = Path(from, to);
  ASSERT_EQ(direct.Status(), NavMeshPathStatus::PathComplete);
  ASSERT_EQ(direct.Corners().size(), 2u);

  struct Case {
    const char* name;
    glm::vec3 center, size;
    NavMeshPathStatus expected;
  };
  const Case cases[] = {
      {"across the corridor", {0, 0.5f, 0}, {1, 1, 4}, NavMeshPathStatus::PathPartial},
      {"across its north half", {0, 0.5f, 1.0f}, {1, 1, 2}, NavMeshPathStatus::PathComplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshObstacle& o = Wall(c.center, c.size);
    Steps(3);
    NavMeshPath p = Path(from, to);
    EXPECT_EQ(p.Status(), c.expected);
    if (c.expected == NavMeshPathStatus::PathComplete) {
      ASSERT_GT(p.Corners().size(), 2u);
      for (std::size_t i = 1; i + 1 < p.Corners().size(); ++i) EXPECT_LT(p.Corners()[i].z, c.center.z - c.size.z / 2);
    } else {
      EXPECT_LT(p.Corners().back().x, c.center.x - c.size.x / 2);
    }

    o.SetEnabled(false);
    Steps(3);
    EXPECT_EQ(Path(from, to).Corners().size(), 2u);
    o.SetEnabled(true);  // enabled again: cut again
    Steps(3);
    EXPECT_EQ(Path(from, to).Status(), c.expected);
    o.GetGameObject().SetActive(false);  // deactivated: same as disabled
    Steps(3);
    EXPECT_EQ(Path(from, to).Corners().size(), 2u);
    engine.Destroy(&o.GetGameObject());
    Steps(1);
  }

  // Moving a carving obstacle moves the cut.
  NavMeshObstacle& o = Wall({0, 0.5f, 0}, {1, 1, 4});
  Steps(3);
  EXPECT_FALSE(OnMesh({0, 0, 0}));
  o.GetTransform().SetPosition({5, 0.5f, 0});
  Steps(3);
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_FALSE(OnMesh({5, 0, 0}));
  EXPECT_EQ(Path(from, to).Status(), NavMeshPathStatus::PathPartial);
  // ... and so does moving it after it was disabled and enabled again (in one frame: its old cut
  // is still to be taken out then).
  o.SetEnabled(false);
  o.SetEnabled(true);
  Steps(3);
  o.GetTransform().SetPosition({-5, 0.5f, 0});
  Steps(3);
  EXPECT_TRUE(OnMesh({5, 0, 0}));
  EXPECT_FALSE(OnMesh({-5, 0, 0}));
}

// What each shape cuts, on a 40 × 40 floor: points that must be off the navmesh (inside the
// shape widened by the agent radius, 0.4) and points that must stay on it.
TEST_F(NavigationTest, ObstacleShapesCutTheirFootprint) {
  Floor({0, 0, 0}, {40, 0.1f, 40});
  struct Case {
    const char* name;
    NavMeshObstacleShape shape;
    glm::vec3 size;
    float radius, yaw;
    std::vector<glm::vec3> cut, free;
  };
  const float d = 2.5f * std::sqrt(0.5f);  // 2.5 m along a 45° diagonal
  const std::vector<Case> cases = {
      {"box turned 45°", NavMeshObstacleShape::Box, {1, 1, 6}, 0, 45, {{0, 0, 0}, {d, 0, d}}, {{d, 0, -d}, {-d, 0, d}}},
      {"box turned 90°", NavMeshObstacleShape::Box, {1, 1, 6}, 0, 90, {{2.5f, 0, 0}}, {{0, 0, 2.5f}}},
      {"capsule",
       NavMeshObstacleShape::Capsule,
       {1, 2, 1},
       1,
       0,
       {{1.2f, 0, 0}, {0, 0, -1.2f}},
       {{1.2f, 0, 1.2f}, {0, 0, 1.7f}}},
      {"wide capsule",
       NavMeshObstacleShape::Capsule,
       {1, 2, 1},
       4,
       0,
       {{0, 0, 4.2f}, {3.1f, 0, 3.1f}, {-4.2f, 0, 0}},
       {{3.6f, 0, 3.6f}, {0, 0, 4.7f}}},
      {"wall across the floor",
       NavMeshObstacleShape::Box,
       {36, 1, 0.5f},
       0,
       0,
       {{-17, 0, 0}, {-6.4f, 0, 0.5f}, {0, 0, 0}, {12.8f, 0, -0.5f}, {17, 0, 0}},
       {{0, 0, 0.9f}, {12.8f, 0, -0.9f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshObstacle& o = Wall({0, 0.5f, 0}, c.size);
    o.SetShape(c.shape);
    o.SetRadius(c.radius);
    o.GetTransform().SetEulerAngles({0, c.yaw, 0});
    Steps(3);
    for (const glm::vec3& p : c.cut) EXPECT_FALSE(OnMesh(p)) << p.x << ", " << p.z;
    for (const glm::vec3& p : c.free) EXPECT_TRUE(OnMesh(p)) << p.x << ", " << p.z;
    engine.Destroy(&o.GetGameObject());
    Steps(3);
    for (const glm::vec3& p : c.cut) EXPECT_TRUE(OnMesh(p)) << "left cut: " << p.x << ", " << p.z;
  }
}

// An agent walking the corridor when it gets blocked stops at the cut; unblocked, it goes on.
TEST_F(NavigationTest, AgentReroutesWhenCorridorIsCutAndReopened) {
  Floor({0, 0, 0}, {30, 0.1f, 3});
  NavMeshAgent& agent = Agent({-12, 0, 0});
  const glm::vec3 goal{12, 0, 0};
  ASSERT_TRUE(agent.SetDestination(goal));
  Steps(30);
  NavMeshObstacle& o = Wall({4, 0.5f, 0}, {1, 1, 4});
  Steps(5 * 60);
  Transform& t = agent.GetTransform();
  EXPECT_LT(t.Position().x, 4 - 0.5f) << "walked through the cut";
  EXPECT_GT(t.Position().x, 2.0f) << "did not walk up to the cut";

  EXPECT_TRUE(agent.HasPath());

  o.SetEnabled(false);  // it goes on by itself
  EXPECT_TRUE(StepUntil([&] { return DistXZ(t.Position(), goal) < 0.1f; }, 6 * 60));
}

TEST_F(NavigationTest, AgentStopsAtStoppingDistance) {
  Floor({0, 0, 0}, {40, 0.1f, 10});
  struct Case {
    float stopping;
    bool autoBraking;
  };
  const Case cases[] = {{0, true}, {0, false}, {1.5f, true}, {1.5f, false}, {4, true}};
  float x = -13;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stopping " << c.stopping << ", auto braking " << c.autoBraking);
    NavMeshAgent& agent = Agent({x, 0, -3});
    agent.SetStoppingDistance(c.stopping);
    agent.SetAutoBraking(c.autoBraking);
    const glm::vec3 goal{x + 8, 0, -3};
    ASSERT_TRUE(agent.SetDestination(goal));
    ASSERT_TRUE(StepUntil([&] { return glm::length(agent.Velocity()) == 0; }, 6 * 60));
    const float d = DistXZ(agent.GetTransform().Position(), goal);
    EXPECT_LE(d, c.stopping + 0.1f);
    EXPECT_GE(d, c.stopping - 0.25f);
    EXPECT_LE(agent.RemainingDistance(), agent.StoppingDistance());
    Steps(30);  // stays stopped
    EXPECT_NEAR(DistXZ(agent.GetTransform().Position(), goal), d, 1e-3f);
    x += 5;  // side by side, out of each other's way
    agent.GetGameObject().SetActive(false);
  }
}

TEST_F(NavigationTest, AgentDisableAndEnableKeepTheTransform) {
  Floor({0, 0, 0}, {20, 0.1f, 20});
  NavMeshAgent& agent = Agent({-5, 0, 0});
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  Steps(40);
  Transform& t = agent.GetTransform();
  agent.SetIsStopped(true);  // keeps the path, stands still
  Steps(1);
  const glm::vec3 walked = t.Position();
  ASSERT_GT(walked.x, -4.0f);
  Steps(20);
  EXPECT_EQ(t.Position(), walked);
  EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent.HasPath());
  agent.SetIsStopped(false);

  agent.SetEnabled(false);
  Steps(30);
  EXPECT_EQ(t.Position(), walked);
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));

  agent.SetEnabled(true);
  EXPECT_TRUE(agent.IsOnNavMesh());
  Steps(30);
  EXPECT_LT(glm::distance(t.Position(), walked), 0.01f);  // idle: it stays put
  EXPECT_FALSE(agent.HasPath());

  // Deactivating the object takes the agent out as well; it walks again once back.
  agent.GetGameObject().SetActive(false);
  Steps(5);
  EXPECT_EQ(t.Position(), walked);
  agent.GetGameObject().SetActive(true);
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  EXPECT_TRUE(StepUntil([&] { return DistXZ(t.Position(), {5, 0, 0}) < 0.1f; }, 5 * 60));
}

TEST_F(NavigationTest, AgentFollowsTransformMovedByCode) {
  Floor({0, 0, 0}, {20, 0.1f, 20});
  NavMeshAgent& agent = Agent({-5, 0, -5});
  Transform& t = agent.GetTransform();
  Steps(2);
  t.SetPosition({4, 0, 4});  // placed by code, e.g. seated
  Steps(10);
  EXPECT_LT(glm::distance(t.Position(), {4, 0, 4}), 0.01f);  // not pulled back
  ASSERT_TRUE(agent.SetDestination({4, 0, -4}));
  Steps(20);
  EXPECT_LT(std::fabs(t.Position().x - 4), 0.2f);  // walks from where it was put
  EXPECT_LT(t.Position().z, 4.0f);

  ASSERT_TRUE(agent.Warp({-3, 0, -3}));  // keeps the destination
  EXPECT_LT(DistXZ(t.Position(), {-3, 0, -3}), 0.01f);
  EXPECT_TRUE(StepUntil([&] { return DistXZ(t.Position(), {4, 0, -4}) < 0.1f; }, 5 * 60));
  EXPECT_FALSE(agent.Warp({50, 0, 50}));
  EXPECT_LT(DistXZ(t.Position(), {4, 0, -4}), 0.1f);
}

// A destination slid a little at a time, as a follower's is, lands exactly where SamplePosition
// puts the same point, whatever it crosses: polygon edges, the cut of a turned obstacle, a step
// up, a platform beyond the climb, the ground under a second floor, and heights above and below
// the floor out to where a floor higher up or further off is nearer.
TEST_F(NavigationTest, ASlidDestinationLandsWhereSamplePositionPutsIt) {
  Floor({0, 0, 0}, {20, 0.1f, 20});
  Floor({4, 2.5f, 4}, {6, 0.1f, 6});    // a floor overhead
  Floor({-5, 0.2f, 5}, {4, 0.1f, 4});   // a step up, within the climb
  Floor({-5, 1.0f, -5}, {3, 0.1f, 3});  // a platform, beyond it
  NavMeshObstacle& cut = Wall({5, 0.5f, -5}, {1, 1, 3});
  cut.GetTransform().SetRotation(quat::AngleAxis(30, {0, 1, 0}));
  NavMeshAgent& agent = Agent({-8, 0, -8});
  ASSERT_TRUE(agent.SetDestination({-7, 0, -7}));
  Steps(2);
  auto slideTo = [&](const glm::vec3& target, int step) {
    if (!agent.SetDestination(target)) return;
    NavMeshHit hit;  // the same 2 m search, but it also refuses a point more than 2 m off the mesh
    if (NavMesh::SamplePosition(target, 2.0f, hit)) {
      ASSERT_EQ(agent.Destination(), hit.Position) << "at " << target.x << ", " << target.y << ", " << target.z;
    }
    if (step % 50 == 0) engine.Step(kFrame);
  };
  // Once round a circle of 7 m in 3 cm steps, the height swinging by 1.6 m ...
  constexpr int kSteps = 1500;
  for (int i = 0; i < kSteps; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSteps;
    slideTo({7 * std::cos(a), 1.6f * std::sin(9 * a), 7 * std::sin(a)}, i);
  }
  // ... and rows across the platform's edges at heights where it can be nearer than the floor
  // under the point.
  for (float y : {1.8f, 2.0f})
    for (float z = -7.0f; z <= -3.0f; z += 0.25f)
      for (int i = 0; i <= 200; ++i) slideTo({-7.5f + 0.025f * static_cast<float>(i), y, z}, i);
}

// A queue's head: it reached its spot, was pushed off it, and is asked for the same spot again.
TEST_F(NavigationTest, AnAgentPushedOffItsReachedSpotWalksBackWhenAskedAgain) {
  Floor({0, 0, 0}, {20, 0.1f, 20});
  const glm::vec3 spot{3, 0, 0};
  struct Case {
    const char* name;
    bool byAgent;  // pushed by another agent crowding in (else moved by code)
  };
  for (const Case& c : {Case{"moved by code", false}, Case{"pushed by an agent", true}}) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& head = Agent({-3, 0, 0});
    Transform& t = head.GetTransform();
    ASSERT_TRUE(head.SetDestination(spot));
    ASSERT_TRUE(
        StepUntil([&] { return DistXZ(t.Position(), spot) < 0.06f && head.Velocity() == glm::vec3(0.0f); }, 5 * 60));
    head.SetDestination(spot);  // asked again where it stands: nothing changes
    Steps(10);
    EXPECT_LT(DistXZ(t.Position(), spot), 0.06f);

    NavMeshAgent* pusher = nullptr;
    if (c.byAgent) {
      pusher = &Agent({3, 0, -4});
      pusher->SetObstacleAvoidanceType(ObstacleAvoidanceType::None);  // walks straight into it
      ASSERT_TRUE(pusher->SetDestination(spot));
      Steps(4 * 60);
      ASSERT_TRUE(pusher->SetDestination({3, 0, -4}));  // steps back out of the way
      Steps(3 * 60);
    } else {
      t.SetPosition(spot + glm::vec3(0, 0, 1.5f));
      Steps(10);
    }
    ASSERT_GT(DistXZ(t.Position(), spot), 0.2f);  // off its spot, and it stays there
    head.SetDestination(spot);
    EXPECT_TRUE(StepUntil([&] { return DistXZ(t.Position(), spot) < 0.06f; }, 5 * 60));

    head.GetGameObject().SetActive(false);
    if (pusher) pusher->GetGameObject().SetActive(false);
  }
}

TEST_F(NavigationTest, AgentOffTheNavMeshFailsGracefully) {
  Floor({0, 0, 0}, {10, 0.1f, 10});
  NavMeshAgent& agent = Agent({0, 0, 0});
  ASSERT_TRUE(agent.SetDestination({3, 0, 3}));

  const glm::vec3 offMesh[] = {{30, 0, 0}, {0, 10, 0}, {0, -10, 0}};
  for (const glm::vec3& target : offMesh) {
    SCOPED_TRACE(testing::Message() << target.x << ", " << target.y << ", " << target.z);
    EXPECT_FALSE(agent.SetDestination(target));
    EXPECT_TRUE(agent.HasPath());  // the current path stands
    EXPECT_LT(DistXZ(agent.Destination(), {3, 0, 3}), 0.05f);
    NavMeshPath p;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, target, p));
    EXPECT_EQ(p.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(p.Corners().empty());
  }

  // Placed away from the navmesh: not on it, says so once, and joins when moved onto it.
  NavMeshAgent& stray = Agent({40, 0, 40});
  Steps(3);
  EXPECT_FALSE(stray.IsOnNavMesh());
  EXPECT_FALSE(stray.SetDestination({0, 0, 0}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(stray.GetTransform().Position(), glm::vec3(40, 0, 40));
  stray.GetTransform().SetPosition({-2, 0, -2});
  Steps(1);
  EXPECT_TRUE(stray.IsOnNavMesh());
  EXPECT_TRUE(stray.SetDestination({-3, 0, -3}));

  agent.SetEnabled(false);
  EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
}

// Surfaces and agents woken together (as a scene load does) build the navmesh once; a surface
// added later rebuilds it and extends the floor, with walking agents keeping their destination.
TEST_F(NavigationTest, WorldBuildsOnceForASceneAndAgainForNewFloor) {
  std::vector<NavMeshAgent*> agents;
  {
    Engine::WakeBatch batch(engine);
    for (int i = 0; i < 3; ++i) agents.push_back(&Agent({-8.0f + 2.0f * static_cast<float>(i), 0, 0}));
    Floor({-5, 0, 0}, {10, 0.1f, 10});
    Floor({5, 0, 0}, {10, 0.1f, 10});  // side by side: one floor
  }
  NavMeshWorld& world = engine.System<NavMeshWorld>();
  Steps(2);
  EXPECT_EQ(world.BuildCount(), 1);
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}).Corners().size(), 2u);
  EXPECT_EQ(world.BuildCount(), 1);

  ASSERT_TRUE(agents[0]->SetDestination({8, 0, 0}));
  Steps(10);
  // A surface turned by 90° and scaled: 3 × 20 after the turn, north of the floor.
  NavMeshSurface& bridge = Floor({0, 0, 11.5f}, {10, 0.1f, 1.5f});
  bridge.GetTransform().SetEulerAngles({0, 90, 0});
  bridge.GetTransform().SetLocalScale({2, 1, 2});
  EXPECT_TRUE(OnMesh({0, 0, 20}));
  EXPECT_FALSE(OnMesh({4, 0, 14}));
  EXPECT_EQ(world.BuildCount(), 2);
  EXPECT_TRUE(StepUntil([&] { return DistXZ(agents[0]->GetTransform().Position(), {8, 0, 0}) < 0.1f; }, 6 * 60));
}

// Many agents at once, beyond the crowd's first capacity: all on the mesh, all walking, and a
// paused game (time scale 0) moves none of them.
TEST_F(NavigationTest, CrowdMovesManyAgents) {
  Floor({0, 0, 0}, {60, 0.1f, 50});
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 300; ++i) {
    const float x = -27.0f + static_cast<float>(i % 20) * 2.8f, z = -22.0f + static_cast<float>(i / 20) * 3.0f;
    NavMeshAgent& a = Agent({x, 0, z});
    a.SetObstacleAvoidanceType(i % 2 ? ObstacleAvoidanceType::High : ObstacleAvoidanceType::None);
    agents.push_back(&a);
  }
  for (std::size_t i = 0; i < agents.size(); ++i) {
    const glm::vec3 p = agents[i]->GetTransform().Position();
    ASSERT_TRUE(agents[i]->SetDestination({p.x, 0, -p.z})) << i;
  }
  std::vector<glm::vec3> before;
  for (NavMeshAgent* a : agents) before.push_back(a->GetTransform().Position());
  Steps(30);
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->IsOnNavMesh());
  int moved = 0;
  for (std::size_t i = 0; i < agents.size(); ++i)
    if (glm::distance(before[i], agents[i]->GetTransform().Position()) > 0.5f) ++moved;
  EXPECT_EQ(moved, static_cast<int>(agents.size()));

  engine.Time().timeScale = 0;
  for (std::size_t i = 0; i < agents.size(); ++i) before[i] = agents[i]->GetTransform().Position();
  Steps(10);
  for (std::size_t i = 0; i < agents.size(); ++i) EXPECT_EQ(before[i], agents[i]->GetTransform().Position());
}

// A floor larger than one navmesh can hold (4096 tiles of 6.4 m with the default settings), or an
// obstacle cut into more pieces than the carving takes at once,
// is refused as its scene loads, naming the limit; sizes and places whose counts would not fit
// an int never reach the build.
TEST_F(NavigationTest, AFloorOrObstaclePastWhatTheNavMeshCanBuildIsRefused) {
  RegisterEngineTypes(ComponentRegistry::Instance());
  struct Case {
    const char* object;    // one scene object with a NavMeshSurface
    const char* expected;  // empty: loads
  };
  const Case cases[] = {
      {R"({"components": [{"type": "NavMeshSurface", "fields": {"_size": [400, 0.1, 10]}}]})", ""},
      {R"({"components": [{"type": "NavMeshSurface", "fields": {"_size": [5000, 0.1, 5000]}}]})",
       "this walkable floor would span 5000 x 5000 m, which needs 611524 tiles of "
       "6.4 m; a navmesh holds at most 4096 tiles (for example 409.6 x 409.6 m"},
      {R"({"scale": [100, 1, 100], "components": [{"type": "NavMeshSurface", "fields": {"_size": [100, 0.1, 100]}}]})",
       "needs 2442969 tiles"},
      {R"({"scale": [1e30, 1, 1e30], "components": [{"type": "NavMeshSurface", "fields": {"_size": [1e30, 0.1, 1e30]}}]})",
       "not a finite number of metres"},
      {R"({"components": [{"type": "NavMeshObstacle", "fields": {"_size": [60, 1, 60]}}]})", ""},
      {R"({"components": [{"type": "NavMeshObstacle", "fields": {"_size": [1e6, 1, 1e6]}}]})",
       "this obstacle would be cut into 390626250001 pieces; the navmesh carves at most 2048 at once"},
      {R"({"components": [{"type": "NavMeshObstacle", "fields": {"_shape": "Capsule", "_radius": 1e38}}]})",
       "this obstacle would be cut into"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const std::string text = std::string(R"({"objects": [)") + c.object + "]}";
    engine.Scenes().SetSceneSource(
        [&text](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, text, "floor.json"); });
    log.Clear();
    Scene* scene = engine.Scenes().LoadSceneImmediate("Floor");
    if (*c.expected == 0) {
      ASSERT_NE(scene, nullptr);
      engine.System<NavMeshWorld>().Build();
      engine.Scenes().UnloadSceneAsync("Floor");
      engine.Step(kFrame);
    } else {
      EXPECT_EQ(scene, nullptr);
      EXPECT_TRUE(log.Contains(LogLevel::Error, "floor.json: at /objects/0/components/0/fields/_"));
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected))
          << (log.Entries().empty() ? "" : log.Entries().front().message);
    }
  }

  // Surfaces that fit alone but lie far apart are refused by the build, which logs the limit.
  Floor({0, 0, 0}, {10, 0.1f, 10});
  NavMeshSurface& far = Floor({1e7f, 0, 1e7f}, {10, 0.1f, 10});
  log.Clear();
  EXPECT_FALSE(engine.System<NavMeshWorld>().Build());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the walkable surfaces together span"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a navmesh holds at most 4096 tiles"));

  // An obstacle grown by code past the carving's budget is left uncarved, with the limit named.
  far.GetGameObject().SetActive(false);
  Wall({0, 0, 0}, {1e6f, 1, 1e6f});
  log.Clear();
  EXPECT_TRUE(engine.System<NavMeshWorld>().Build());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "more pieces than NavMeshBuildSettings::maxObstaclePieces (2048); it is not carved"));
}
