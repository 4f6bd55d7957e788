#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_LT(glm::length(a - b), eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_LT(quat::Angle(a, b), 0.01f); }

struct TransformTest : ::testing::Test {
  Engine engine;
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return engine.CreateGameObject(name, parent).GetTransform();
  }
  // A parent moved, turned a quarter to the right and scaled 2.
  Transform& Parent() {
    Transform& p = Make("parent");
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale(glm::vec3(2));
    return p;
  }
};

}  // namespace

TEST_F(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
  Transform& parent = Parent();
  const glm::quat turned = quat::Euler({0, 30, 0});
  for (const bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "world pose stays" : "local pose stays");
    Transform& child = Make("child");
    child.SetLocalPosition({1, 2, 3});
    child.SetLocalRotation(turned);
    child.SetParent(&parent, keepWorld);
    EXPECT_EQ(child.Parent(), &parent);
    if (keepWorld) {
      ExpectNear(child.Position(), {1, 2, 3});
      ExpectSameRotation(child.Rotation(), turned);
      ExpectNear(child.LossyScale(), glm::vec3(1));
      ExpectNear(child.LocalScale(), glm::vec3(0.5f));
    } else {
      ExpectNear(child.LocalPosition(), {1, 2, 3});
      ExpectNear(child.Position(), parent.TransformPoint({1, 2, 3}));
      ExpectNear(child.Position(), {10 + 2 * 3, 4, -2});  // local z → world +x, local x → world -z
      ExpectSameRotation(child.Rotation(), quat::Euler({0, 120, 0}));
    }
    // Back to the root keeping the world pose: nothing moves.
    const glm::vec3 world = child.Position();
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.Parent(), nullptr);
    ExpectNear(child.Position(), world);
    ExpectNear(child.LocalPosition(), world);
  }
}

TEST_F(TransformTest, ADeepChainFollowsEveryChangeAbove) {
  // 40 links, each 1 m further along its parent's forward and turned 9° more: a quarter circle
  // every 10 links.
  std::vector<Transform*> chain{&Make("link0")};
  for (int i = 1; i < 40; ++i) {
    Transform& t = Make("link", chain.back());
    t.SetLocalPosition({0, 0, 1});
    t.SetLocalEulerAngles({0, 9, 0});
    chain.push_back(&t);
  }
  Transform& leaf = *chain.back();
  auto expectedLeaf = [&](const glm::vec3& rootPos) {
    glm::vec3 p = rootPos;
    for (int i = 1; i < 40; ++i) p += quat::Euler({0, 9.0f * (i - 1), 0}) * glm::vec3(0, 0, 1);
    return p;
  };
  ExpectNear(leaf.Position(), expectedLeaf({0, 0, 0}), 1e-3f);
  ExpectSameRotation(leaf.Rotation(), quat::Euler({0, 9 * 39, 0}));

  // Moving the root moves the leaf (its cached pose is stale), and says so.
  const auto before = leaf.PoseVersion();
  chain[0]->SetPosition({5, 1, -2});
  EXPECT_NE(leaf.PoseVersion(), before);
  ExpectNear(leaf.Position(), expectedLeaf({5, 1, -2}), 1e-3f);

  // Cutting the chain in the middle and hanging it on a scaled root keeps the world pose.
  Transform& other = Make("other");
  other.SetLocalScale({3, 3, 3});
  other.SetEulerAngles({0, -45, 0});
  const glm::vec3 leafWorld = leaf.Position();
  const glm::quat leafRotation = leaf.Rotation();
  chain[20]->SetParent(&other, true);
  ExpectNear(leaf.Position(), leafWorld, 1e-3f);
  ExpectSameRotation(leaf.Rotation(), leafRotation);
  EXPECT_TRUE(leaf.IsChildOf(&other));
  EXPECT_FALSE(leaf.IsChildOf(chain[0]));
  EXPECT_EQ(&leaf.Root(), &other);
  EXPECT_EQ(chain[19]->ChildCount(), 0);

  // A parent inside its own subtree would make a cycle: refused, nothing changes.
  other.SetParent(&leaf, true);
  EXPECT_EQ(other.Parent(), nullptr);
  ExpectNear(leaf.Position(), leafWorld, 1e-3f);
}

// Systems mirror a transform by remembering its version and comparing it later: every move above
// must change it, however the reads and moves interleave, while parts nobody reads stay cheap to
// mark and still come out where they belong.
TEST_F(TransformTest, AVersionReadChangesWithEveryLaterMoveAbove) {
  Transform& root = Make("root");
  Transform& mid = Make("mid", &root);
  Transform& leaf = Make("leaf", &mid);
  Transform& unread = Make("unread", &mid);
  leaf.SetLocalPosition({0, 0, 1});
  unread.SetLocalPosition({1, 0, 0});
  Transform& other = Make("other");
  other.SetPosition({0, 5, 0});

  struct Move {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Move> moves{
      {"root moved",
       [&] {
         root.SetPosition({1, 0, 0});
       }},
      {"root moved again",
       [&] {
         root.SetPosition({2, 0, 0});
       }},
      {"mid turned",
       [&] {
         mid.SetLocalEulerAngles({0, 90, 0});
       }},
      {"root scaled", [&] { root.SetLocalScale(glm::vec3(2)); }},
      {"mid re-parented", [&] { mid.SetParent(&other, false); }},
      {"new root moved",
       [&] {
         other.SetPosition({0, 6, 0});
       }},
      {"new root moved again",
       [&] {
         other.SetPosition({0, 7, 0});
       }},
  };
  for (const Move& move : moves) {
    const auto before = leaf.PoseVersion();
    EXPECT_EQ(leaf.PoseVersion(), before) << move.what << ": nothing moved between two reads";
    move.apply();
    EXPECT_NE(leaf.PoseVersion(), before) << move.what;
  }
  // mid under `other` at (0, 7, 0), a quarter turn: its local +z is world +x.
  ExpectNear(leaf.Position(), {1, 7, 0});
  ExpectNear(unread.Position(), {0, 7, -1});
}

TEST_F(TransformTest, RotationScaleAndTheirConversions) {
  // Euler angles read back as set (in [0, 360)), also at the x = 90° lock (z folds into y).
  struct EulerCase {
    glm::vec3 set, read;
  };
  for (const EulerCase& c : {EulerCase{{10, 20, 30}, {10, 20, 30}}, EulerCase{{-10, -20, -30}, {350, 340, 330}},
                             EulerCase{{0, 370, 0}, {0, 10, 0}}, EulerCase{{90, 30, 20}, {90, 10, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.set.x << " " << c.set.y << " " << c.set.z);
    Transform& t = Make("e");
    t.SetEulerAngles(c.set);
    ExpectNear(t.EulerAngles(), c.read, 0.01f);
    ExpectSameRotation(quat::Euler(t.EulerAngles()), t.Rotation());
  }

  // Axes: a quarter turn right sends forward to +x and right to -z; up stays.
  Transform& t = Make("axes");
  t.SetEulerAngles({0, 90, 0});
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Right(), {0, 0, -1});
  ExpectNear(t.Up(), {0, 1, 0});
  t.LookAt({0, 0, -5});
  ExpectNear(t.Forward(), {0, 0, -1});

  // Under a turned, unevenly scaled parent: world rotation set is world rotation read, and
  // points go there and back.
  Transform& parent = Make("p");
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 45, 0});
  parent.SetLocalScale({2, 1, 0.5f});
  Transform& child = Make("c", &parent);
  child.SetLocalScale({1, 3, 4});
  const glm::quat q = quat::Euler({20, 70, 10});
  child.SetRotation(q);
  ExpectSameRotation(child.Rotation(), q);
  ExpectNear(child.LossyScale(), {2, 3, 2});
  const glm::vec3 p{0.3f, -1.2f, 4.5f};
  ExpectNear(child.InverseTransformPoint(child.TransformPoint(p)), p, 1e-3f);
  ExpectNear(child.InverseTransformDirection(child.TransformDirection(p)), p, 1e-3f);
  child.SetPosition({-4, 0, 7});
  ExpectNear(child.Position(), {-4, 0, 7}, 1e-3f);
}
