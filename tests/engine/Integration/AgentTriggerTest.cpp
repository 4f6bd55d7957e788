// A character walked by navigation (kinematic body, no physics velocity) crossing a static
// trigger plate: the plate must see it enter, stay and leave, as the game's plates rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Navigation/NavMeshSurface.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/CapsuleCollider.h"
#include "engine/Physics/Rigidbody.h"

using namespace engine;

namespace {

class PlateProbe : public Component {
 public:
  std::vector<std::string> events;
  int stays = 0;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.GetGameObject().GetName()); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.GetGameObject().GetName()); }
};

}  // namespace

TEST(IntegrationAgentTrigger, WalkingAgentEntersStaysAndLeavesAStaticPlate) {
  Engine engine;
  GameObject& floor = engine.CreateGameObject("floor");
  floor.AddComponent<NavMeshSurface>().SetSize({30, 0.1f, 10});

  GameObject& plate = engine.CreateGameObject("plate");
  plate.GetTransform().SetPosition({0, 0, 0});
  auto& box = plate.AddComponent<BoxCollider>();
  box.SetSize({2, 1, 2});
  box.SetTrigger(true);
  auto& probe = plate.AddComponent<PlateProbe>();

  GameObject& student = engine.CreateGameObject("student");
  student.GetTransform().SetPosition({-8, 0, 0});
  student.AddComponent<CapsuleCollider>();
  student.AddComponent<Rigidbody>().SetKinematic(true);
  auto& agent = student.AddComponent<NavMeshAgent>();
  agent.SetSpeed(4);
  engine.Step(1 / 60.0f);
  ASSERT_TRUE(agent.SetDestination({8, 0, 0}));

  bool sawInside = false;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    engine.Step(1 / 60.0f);
    if (std::abs(student.GetTransform().Position().x) < 0.5f) sawInside = probe.events.size() == 1;
  }
  EXPECT_NEAR(student.GetTransform().Position().x, 8, 0.2f);
  EXPECT_TRUE(sawInside) << "entered before reaching the plate's middle, and not left yet";
  EXPECT_EQ(probe.events, (std::vector<std::string>{"enter:student", "exit:student"}));
  EXPECT_GT(probe.stays, 10);  // about 0.7 s on a 2 m plate at 4 m/s (0.02 s steps)
}
