/*
 * Instantiates the template of each worker kind and checks that it has the parts a leader needs
 * and a look of its own. The Student template is instantiated first as the reference for that
 * look, and ShapesOf gathers the primitive shapes of an object and its children for both sides of
 * the comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Content/Template.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/ShapeRenderer.h"
#include "game/Units/Workers/BaseWorker.h"
#include "tests/game/Units/Students/StudentFixture.h"

namespace {

using Shapes = std::vector<engine::PrimitiveShape>;

Shapes ShapesOf(const engine::GameObject& go) {
  Shapes out;
  for (const engine::ShapeRenderer* r : go.GetComponentsInChildren<engine::ShapeRenderer>(true))
    out.push_back(r->Shape());
  return out;
}

struct WorkerTemplatesTest : studenttest::StudentFixture {};

}  // namespace

// Each kind walks, leads and is seen as a worker: an agent, a body plates and take zones see, a
// take zone of its own, a follow point; and a cap where students and the player wear a pointed hat.
TEST_F(WorkerTemplatesTest, EveryWorkerKindIsALeaderOnAnAgentWithItsOwnLook) {
  const engine::Template* student = engine::AssetDatabase::Of(engine).FindTemplate("Student");
  ASSERT_NE(student, nullptr);
  const Shapes studentShapes = ShapesOf(engine::Instantiate(*student));
  // Without a cone on the student, finding none on the workers would prove nothing.
  ASSERT_NE(std::find(studentShapes.begin(), studentShapes.end(), engine::PrimitiveShape::Cone), studentShapes.end());

  for (const std::string kind : {"ExitWorker", "ActivitiesWorker", "RoomsWorker"}) {
    SCOPED_TRACE(kind);
    const engine::Template* t = engine::AssetDatabase::Of(engine).FindTemplate(kind);
    ASSERT_NE(t, nullptr);
    engine::GameObject& go = engine::Instantiate(*t);
    auto* worker = go.GetComponent<game::BaseWorker>();
    ASSERT_NE(worker, nullptr);
    // The worker must drive the agent on its own root object, not merely hold some agent.
    EXPECT_EQ(worker->Agent(), go.GetComponent<engine::NavMeshAgent>());
    EXPECT_NE(worker->FollowPoint(), nullptr);
    ASSERT_NE(go.GetComponent<engine::Rigidbody>(), nullptr);
    const auto colliders = go.GetComponentsInChildren<engine::Collider>();
    // The take zone is a trigger on a child object, which tells it apart from the body.
    EXPECT_TRUE(std::any_of(colliders.begin(), colliders.end(),
                            [&](const engine::Collider* c) { return c->IsTrigger() && &c->GetGameObject() != &go; }));
    // The body is a solid collider on the root itself, so a trigger there does not count.
    EXPECT_TRUE(std::any_of(colliders.begin(), colliders.end(),
                            [&](const engine::Collider* c) { return !c->IsTrigger() && &c->GetGameObject() == &go; }));
    const Shapes shapes = ShapesOf(go);
    // No cone may appear anywhere in the worker, and at least one cylinder must.
    EXPECT_EQ(std::find(shapes.begin(), shapes.end(), engine::PrimitiveShape::Cone), shapes.end());
    EXPECT_GE(std::count(shapes.begin(), shapes.end(), engine::PrimitiveShape::Cylinder), 1);
  }
}
