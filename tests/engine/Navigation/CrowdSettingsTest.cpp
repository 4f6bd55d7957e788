// The settings a designer gives each kind of agent to trade the crowd's steering against its
// cost: the avoidance quality and how often velocities are planned. Each must be read and
// checked on load, and each must change what the crowd does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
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

struct Setting {
  ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::High;  // asked (the game sets it as it plays)
  float planningRate = 0;
  ObstacleAvoidanceType best = ObstacleAvoidanceType::High;  // the kind's limit
};

// What one walk of the fixture scene did.
struct Walk {
  std::vector<glm::vec3> track;  // the first agent's positions, frame by frame
  int touching = 0;              // frames the two agents touched (within 2 cm of their radii)
  bool arrived = false;          // both reached their goals
  bool crossedWall = false;
};

// A 24 × 16 floor with a wall across its middle (gaps at both ends). Two agents start on either
// side and walk to each other's start, meeting head-on in the gap at z = 7: each must turn the
// wall's end and pass the other.
Walk WalkPastEachOther(const Setting& setting) {
  Engine engine;
  GameObject& floor = engine.CreateGameObject("Floor");
  floor.AddComponent<NavMeshSurface>().SetSize({24, 0.1f, 16});
  GameObject& wall = engine.CreateGameObject("Wall");
  wall.GetTransform().SetPosition({0, 0.5f, -1.5f});
  wall.AddComponent<NavMeshObstacle>().SetSize({1, 1, 11});
  const glm::vec3 starts[2] = {{-6, 0, 6.6f}, {6, 0, 6.8f}};
  NavMeshAgent* agents[2];
  for (int i = 0; i < 2; ++i) {
    GameObject& go = engine.CreateGameObject("Agent");
    go.GetTransform().SetPosition(starts[i]);
    agents[i] = &go.AddComponent<NavMeshAgent>();
    agents[i]->SetSpeed(4);
    agents[i]->SetObstacleAvoidanceType(setting.avoidance);
    agents[i]->SetVelocityPlanningRate(setting.planningRate);
    agents[i]->SetMaxObstacleAvoidanceType(setting.best);
  }
  Walk walk;
  for (int i = 0; i < 2; ++i)
    if (!agents[i]->SetDestination(starts[1 - i])) return walk;
  for (int frame = 0; frame < 10 * 60 && !walk.arrived; ++frame) {
    engine.Step(kFrame);
    const glm::vec3 p0 = agents[0]->GetTransform().Position(), p1 = agents[1]->GetTransform().Position();
    walk.track.push_back(p0);
    if (DistXZ(p0, p1) < 1.02f) ++walk.touching;
    for (const glm::vec3& p : {p0, p1})
      if (std::fabs(p.x) < 0.5f && std::fabs(p.z + 1.5f) < 5.5f) walk.crossedWall = true;
    walk.arrived = DistXZ(p0, starts[1]) < 0.1f && DistXZ(p1, starts[0]) < 0.1f;
  }
  return walk;
}

// The largest distance between two tracks at the same frame (the shorter one's frames).
float Apart(const Walk& a, const Walk& b) {
  float most = 0;
  for (std::size_t i = 0; i < std::min(a.track.size(), b.track.size()); ++i)
    most = std::max(most, DistXZ(a.track[i], b.track[i]));
  return most;
}

}  // namespace

TEST(CrowdSettings, EachSettingChangesTheWalkAndEveryoneStillArrives) {
  struct Case {
    const char* name;
    Setting setting;
  };
  const Case cases[] = {
      {"High, every frame", {ObstacleAvoidanceType::High, 0}},
      {"Low, every frame", {ObstacleAvoidanceType::Low, 0}},
      {"None", {ObstacleAvoidanceType::None, 0}},
      {"High, 20 plans a second", {ObstacleAvoidanceType::High, 20}},
      {"High, 5 plans a second", {ObstacleAvoidanceType::High, 5}},
  };
  // A limit below the quality asked steers at the limit.
  const Setting limited[] = {{ObstacleAvoidanceType::High, 0, ObstacleAvoidanceType::Low},
                             {ObstacleAvoidanceType::Good, 0, ObstacleAvoidanceType::None}};
  const std::size_t limitedLike[] = {1, 2};  // the cases they walk as
  std::vector<Walk> walks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    walks.push_back(WalkPastEachOther(c.setting));
    const Walk& w = walks.back();
    EXPECT_TRUE(w.arrived) << "after " << w.track.size() << " frames";
    EXPECT_FALSE(w.crossedWall);
  }
  // The same setting walks the same way; every other setting walks differently.
  EXPECT_EQ(Apart(WalkPastEachOther(cases[3].setting), walks[3]), 0.0f);
  for (std::size_t i = 0; i < std::size(limited); ++i)
    EXPECT_EQ(Apart(WalkPastEachOther(limited[i]), walks[limitedLike[i]]), 0.0f) << "limited " << i;
  for (std::size_t i = 0; i < walks.size(); ++i)
    for (std::size_t j = i + 1; j < walks.size(); ++j)
      EXPECT_GT(Apart(walks[i], walks[j]), 0.05f) << cases[i].name << " and " << cases[j].name;
  // Avoidance steers apart before the agents touch; without it only the crowd's push parts them.
  EXPECT_LT(4 * walks[0].touching, walks[2].touching);
}

// A planned velocity is held between plans: at 5 plans a second the first agent's velocity
// stays put for whole runs of frames once it is up to speed, while planning every frame turns
// it round the wall's end as it goes.
TEST(CrowdSettings, APlanningRateHoldsTheVelocityBetweenPlans) {
  auto heldFrames = [](float rate) {
    Engine engine;
    GameObject& floor = engine.CreateGameObject("Floor");
    floor.AddComponent<NavMeshSurface>().SetSize({24, 0.1f, 16});
    GameObject& wall = engine.CreateGameObject("Wall");
    wall.GetTransform().SetPosition({0, 0.5f, -1.5f});
    wall.AddComponent<NavMeshObstacle>().SetSize({1, 1, 11});
    GameObject& go = engine.CreateGameObject("Agent");
    go.GetTransform().SetPosition({-6, 0, 0});
    NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
    agent.SetAcceleration(1000);  // reaches each planned velocity within the frame
    agent.SetVelocityPlanningRate(rate);
    EXPECT_TRUE(agent.SetDestination({6, 0, 0}));
    int same = 0;
    glm::vec3 last = agent.Velocity();
    for (int frame = 0; frame < 120; ++frame) {
      engine.Step(kFrame);
      const glm::vec3 v = agent.Velocity();
      if (glm::length(v) > 1.0f && glm::distance(v, last) < 1e-5f) ++same;
      last = v;
    }
    return same;
  };
  // 120 frames at 5 plans a second: 10 plans, each velocity held for 11 frames after it.
  EXPECT_GE(heldFrames(5), 100);
  EXPECT_LE(heldFrames(0), 30);
}

// A new path is planned at once, whatever the rate: an agent sent back the way it came turns
// within a frame instead of walking on at its old velocity until its next plan.
TEST(CrowdSettings, ANewPathPlansAtOnce) {
  Engine engine;
  engine.CreateGameObject("Floor").AddComponent<NavMeshSurface>().SetSize({24, 0.1f, 16});
  GameObject& go = engine.CreateGameObject("Agent");
  go.GetTransform().SetPosition({-6, 0, 0});
  NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
  agent.SetAcceleration(1000);
  agent.SetVelocityPlanningRate(2);  // a plan every half second
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  for (int frame = 0; frame < 10; ++frame) engine.Step(kFrame);
  ASSERT_GT(agent.Velocity().x, 1.0f);
  ASSERT_TRUE(agent.SetDestination({-8, 0, 0}));
  engine.Step(kFrame);
  EXPECT_LT(agent.Velocity().x, -1.0f);
}

// Content gives each kind of agent its settings on its template; a value out of range stops the
// load, naming the file, the field and what it takes.
TEST(CrowdSettings, SettingsAreReadAndCheckedOnLoad) {
  RegisterEngineTypes(ComponentRegistry::Instance());
  struct Case {
    const char* fields;
    const char* expected;  // empty: loads
  };
  const Case cases[] = {
      {R"("_obstacleAvoidanceType": "Low", "_velocityPlanningRate": 20)", ""},
      {R"("_obstacleAvoidanceType": "None", "_velocityPlanningRate": 0)", ""},
      {R"("_velocityPlanningRate": 1000)", ""},
      {R"("_velocityPlanningRate": -1)", "_velocityPlanningRate"},
      {R"("_velocityPlanningRate": 0.5)", "fewer than one a second"},
      {R"("_velocityPlanningRate": 1001)", "_velocityPlanningRate"},
      {R"("_velocityPlanningRate": "fast")", "_velocityPlanningRate"},
      {R"("_obstacleAvoidanceType": "Best")", "_obstacleAvoidanceType"},
      {R"("_maxObstacleAvoidanceType": "Low")", ""},
      {R"("_maxObstacleAvoidanceType": "low")", "_maxObstacleAvoidanceType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Engine engine;
    LogCapture log;
    const std::string text =
        std::string(R"({"objects": [{"components": [{"type": "NavMeshAgent", "fields": {)") + c.fields + "}}]}]}";
    engine.Scenes().SetSceneSource(
        [&text](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, text, "student.json"); });
    Scene* scene = engine.Scenes().LoadSceneImmediate("Agents");
    if (*c.expected == 0) {
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
      continue;
    }
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "student.json: at /objects/0/components/0/fields/_"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected))
        << (log.Entries().empty() ? "" : log.Entries().front().message);
  }
}

// The settings read from content reach the agent.
TEST(CrowdSettings, TheLoadedValuesAreTheAgentsOwn) {
  RegisterEngineTypes(ComponentRegistry::Instance());
  Engine engine;
  const std::string text =
      R"({"objects": [{"components": [{"type": "NavMeshAgent", "fields": {"_obstacleAvoidanceType": "Medium", "_maxObstacleAvoidanceType": "Low", "_velocityPlanningRate": 20}}]}]})";
  engine.Scenes().SetSceneSource(
      [&text](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, text, "student.json"); });
  ASSERT_NE(engine.Scenes().LoadSceneImmediate("Agents"), nullptr);
  std::vector<NavMeshAgent*> found;
  for (GameObject* go : engine.Scenes().GetActiveScene()->RootObjects())
    if (auto* a = go->GetComponent<NavMeshAgent>()) found.push_back(a);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetObstacleAvoidanceType(), ObstacleAvoidanceType::Medium);
  EXPECT_EQ(found[0]->MaxObstacleAvoidanceType(), ObstacleAvoidanceType::Low);
  EXPECT_EQ(found[0]->VelocityPlanningRate(), 20.0f);
}
