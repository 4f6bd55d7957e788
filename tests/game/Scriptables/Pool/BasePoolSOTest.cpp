/*
 * Checks a pool that copies a template component on demand and reuses returned copies from a
 * queue. SetUp registers the types, writes the template and two pool assets to a temporary folder,
 * and loads one pool through the asset database, so the tests start from real content files. They
 * then move items through Get, Return, Warm and Load, and watch the active flag, the parent and
 * the idle count. TearDown deletes the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "game/Scriptables/Pool/BasePoolSO.h"

using namespace game;

namespace {

// Counts the calls to Pool, which lets a test tell a fresh copy from a reused one: the count stays
// at 1 when an item comes out of the queue.
class TestDecal : public engine::Component, public IPoolItem<TestDecal> {
 public:
  void Pool(IPool<TestDecal>* pool) override {
    _pool = pool;
    ++poolSets;
  }
  IPool<TestDecal>* _pool = nullptr;
  int poolSets = 0;
};

class DecalPoolSO final : public BasePoolSO<TestDecal> {};

// A pool asset read from a content folder of its own, copying the template "Decal".
struct BasePoolSOTest : ::testing::Test {
  // The process id and test name keep folders apart, so tests running in parallel processes do not
  // overwrite or delete each other's files.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("magicschool-pool-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::Engine engine;
  engine::LogCapture log;
  DecalPoolSO* pool = nullptr;

  void SetUp() override {
    // Types are registered and files written before the Get below, which needs both to build the
    // pool from its JSON.
    auto& r = engine::ComponentRegistry::Instance();
    r.RegisterComponent<TestDecal>("TestDecal");
    r.RegisterAsset<DecalPoolSO>("DecalPoolSO");
    Write("templates/Decal.json", R"({"name": "Decal", "components": [{"type": "TestDecal"}]})");
    Write("assets/Decals.json", R"({"type": "DecalPoolSO", "fields": {"_item": "Decal"}})");
    // Leaves out _item, for the test of a pool with nothing to copy.
    Write("assets/Empty.json", R"({"type": "DecalPoolSO"})");
    engine::AssetDatabase::Of(engine).SetRoot(root);
    pool = engine::AssetDatabase::Of(engine).Get<DecalPoolSO>("Decals");
    ASSERT_NE(pool, nullptr);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed delete through ec instead of throwing, and the
    // result is ignored.
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    auto path = root / relative;
    // An ofstream does not create missing folders. The temporary stream below closes at the end of
    // its statement, so the text is written out before an asset is read.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  static bool Active(TestDecal* d) { return d->GetGameObject().ActiveSelf(); }
};

// A quarter turn about y, so a pool that ignored the requested rotation would fail the angle
// check.
const glm::quat kTurned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

}  // namespace

TEST_F(BasePoolSOTest, NewItemsAreCopiesUnderTheParentToldTheirPool) {
  auto& holder = engine.CreateGameObject("Holder");
  TestDecal* d = pool->Get({1, 2, 3}, kTurned, &holder.GetTransform(), false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetGameObject().GetName(), "Decal");
  EXPECT_EQ(d->GetTransform().Parent(), &holder.GetTransform());
  EXPECT_EQ(d->_pool, pool);
  EXPECT_EQ(d->poolSets, 1);
  EXPECT_TRUE(Active(d));
  EXPECT_NEAR(glm::distance(d->GetTransform().Position(), glm::vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_NEAR(engine::quat::Angle(d->GetTransform().Rotation(), kTurned), 0, 1e-3);

  TestDecal* warm = pool->Get({0, 0, 0}, kTurned, nullptr, true);
  EXPECT_NE(warm, d);  // the queue was empty: a second copy
  EXPECT_FALSE(Active(warm));
}

TEST_F(BasePoolSOTest, ReturnQueuesOnceAndGetReusesOldestFirstKeepingItsParent) {
  auto& holder = engine.CreateGameObject("Holder");
  TestDecal* a = pool->Get({0, 0, 0}, kTurned, &holder.GetTransform(), false);
  TestDecal* b = pool->Get({0, 0, 0}, kTurned, nullptr, false);
  pool->Return(a);
  // Switched on by hand while still queued, so that the second Return has something to undo.
  a->GetGameObject().SetActive(true);
  pool->Return(a);  // already queued: not again, but deactivated again
  pool->Return(b);
  // Three returns give two entries, with a ahead of b.
  EXPECT_EQ(pool->IdleCount(), 2u);
  EXPECT_FALSE(Active(a));
  EXPECT_FALSE(Active(b));

  auto& other = engine.CreateGameObject("Other");
  // Asks for a different parent and position than a had: the position is applied, the parent is
  // not.
  TestDecal* first = pool->Get({4, 0, 0}, glm::quat(1, 0, 0, 0), &other.GetTransform(), false);
  EXPECT_EQ(first, a);
  EXPECT_EQ(a->GetTransform().Parent(), &holder.GetTransform());  // a reused item keeps its parent
  EXPECT_EQ(a->poolSets, 1);
  EXPECT_TRUE(Active(a));
  EXPECT_NEAR(a->GetTransform().Position().x, 4, 1e-5);
  EXPECT_EQ(pool->Get({0, 0, 0}, kTurned, nullptr, true), b);
  EXPECT_FALSE(Active(b));
  EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST_F(BasePoolSOTest, WarmMakesAnInactiveUnqueuedItemBelowTheOrigin) {
  auto& holder = engine.CreateGameObject("Holder");
  // Despite its name this item is in use and never returned, so the queue is empty when Warm runs.
  TestDecal* idle = pool->Get({0, 0, 0}, kTurned, &holder.GetTransform(), false);
  TestDecal* w = pool->Warm();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w, idle);
  EXPECT_FALSE(Active(w));
  EXPECT_EQ(w->GetTransform().Parent(), nullptr);
  EXPECT_NEAR(glm::distance(w->GetTransform().Position(), glm::vec3(0, -50, 0)), 0, 1e-5);
  EXPECT_NEAR(w->GetTransform().LossyScale().x, 1, 1e-5);  // a usable rotation, not a collapsed one
  EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST_F(BasePoolSOTest, LoadForgetsIdleItemsAndDestroyedOnesAreSkipped) {
  TestDecal* a = pool->Get({0, 0, 0}, kTurned, nullptr, false);
  TestDecal* b = pool->Get({0, 0, 0}, kTurned, nullptr, false);
  pool->Return(a);
  pool->Return(b);
  // The destroyed item sits at the front of the queue, so the next Get has to pass over it to
  // reach b.
  engine.Destroy(&a->GetGameObject());  // its scene went while it was idle
  engine.Step(1 / 60.f);
  EXPECT_EQ(pool->Get({0, 0, 0}, kTurned, nullptr, false), b);

  pool->Return(b);
  pool->Load();
  EXPECT_EQ(pool->IdleCount(), 0u);
  // With b still queued this would return b; a different item shows that Load emptied the queue.
  TestDecal* fresh = pool->Get({0, 0, 0}, kTurned, nullptr, false);
  EXPECT_NE(fresh, b);
  EXPECT_TRUE(b->GetGameObject().ActiveSelf() == false);  // forgotten, not destroyed
  EXPECT_FALSE(b->IsDestroyRequested());
}

TEST_F(BasePoolSOTest, APoolWithoutATemplateLogsAndHandsOutNothing) {
  auto* empty = engine::AssetDatabase::Of(engine).Get<DecalPoolSO>("Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Get({0, 0, 0}, kTurned, nullptr, false), nullptr);
  EXPECT_EQ(empty->Warm(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Empty: the pool has no _item template to copy"));
  // A null item is not queued, so the idle count stays at 0.
  empty->Return(nullptr);  // nothing to take back
  EXPECT_EQ(empty->IdleCount(), 0u);
}
