/*
 * Exercises a waiting line with a fixed number of spots: who gets in, in what order they stand,
 * when the head is handed over, and how the rest move up after someone leaves or is destroyed. The
 * fixture loads one object that holds both the path and the queue, and fake students record their
 * destinations, cancels and move times. Tests enqueue students, step the engine at 60 frames a
 * second and compare those records with `started`, which gathers the names passed to
 * OnStartProcess. The last test checks the path component alone, on a bare engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "game/Level/PathPoints.h"
#include "game/Level/QueuePoints.h"
#include "tests/game/Level/TrainTestDoubles.h"
#include "tests/game/Scriptables/StateFixture.h"

using traintest::FakeStudent;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A line of four spots one metre apart along +x, head at the origin.
struct QueuePointsTest : testsupport::StateFixture {
  game::QueuePoints* queue = nullptr;
  std::vector<std::string> started;

  void SetUp() override {
    StateFixture::SetUp();
    // A fixed seed makes anything that draws on the engine's random numbers repeat from run to
    // run.
    engine::Random::InitState(7);
    engine::Scene* scene = LoadScene(R"({"objects": [
      {"id": "line", "name": "Line", "components": [
        {"type": "PathPoints", "fields": {"_points": ["s0", "s1", "s2", "s3"]}},
        {"type": "QueuePoints", "fields": {"_pathPoints": "line"}}
      ], "children": [
        {"id": "s0", "position": [0, 0, 0]}, {"id": "s1", "position": [1, 0, 0]},
        {"id": "s2", "position": [2, 0, 0]}, {"id": "s3", "position": [3, 0, 0]}
      ]}
    ]})");
    ASSERT_NE(scene, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().message);
    queue = Find("Line")->GetComponent<game::QueuePoints>();
    queue->OnStartProcess.Subscribe(
        this, [this](game::IStudent& s) { started.push_back(s.transform().GetGameObject().GetName()); });
  }

  FakeStudent& Student(const std::string& name, glm::vec3 at, float speed = 4.0f) {
    engine::GameObject& go = engine.CreateGameObject(name);
    go.GetTransform().SetPosition(at);
    FakeStudent& s = go.AddComponent<FakeStudent>();
    s.Speed = speed;
    return s;
  }
  // Adding 0.5 rounds to the nearest whole frame, so Run(1.0f) gives 60 steps even if the division
  // lands just under 60.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  std::vector<std::string> Line() const {
    std::vector<std::string> names;
    for (game::IStudent* s : queue->GetCustomers()) names.push_back(s->transform().GetGameObject().GetName());
    return names;
  }
  // Spot i lies at x = i, so the last destination's x is the spot number. The student must already
  // have been sent somewhere, as back() needs a non-empty list.
  static float X(const FakeStudent& s) { return s.Destinations.back().x; }
};

}  // namespace

TEST_F(QueuePointsTest, FullLineRefusesTheFifthAndOnlyTheArrivedHeadStarts) {
  // Enqueued far to near: the line is sorted by distance to the head, not by arrival.
  FakeStudent& d = Student("D", {9, 0, 4});
  FakeStudent& c = Student("C", {8, 0, 3});
  FakeStudent& b = Student("B", {7, 0, 2});
  FakeStudent& a = Student("A", {6, 0, 1});
  for (FakeStudent* s : {&d, &c, &b, &a}) ASSERT_TRUE(queue->Enqueue(*s));
  // The distances to the head spot at the origin are about 6.1, 7.3, 8.5 and 9.8 for A to D, the
  // reverse of the order in which they were enqueued.
  EXPECT_EQ(Line(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_FALSE(queue->HasFreePoints());

  // E stands closer to the head than any of the four, yet a full line turns it away: being near
  // does not displace anyone, and a refused student is given no destination.
  FakeStudent& e = Student("E", {1, 0, 1});
  EXPECT_FALSE(queue->Enqueue(e));
  EXPECT_TRUE(e.Destinations.empty());
  EXPECT_EQ(queue->GetQueueAmount(), 4);

  // A queue move that completes for someone other than the head starts nothing.
  queue->OnMoveComplete(b);
  EXPECT_TRUE(started.empty());

  Run(4.0f);
  EXPECT_EQ(started, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(queue->IsStarted(a));
  EXPECT_EQ((std::vector<float>{X(a), X(b), X(c), X(d)}), (std::vector<float>{0, 1, 2, 3}));

  queue->OnMoveComplete(a);  // a started student is not handed over twice
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(QueuePointsTest, DequeueRipplesTheLineUpNearestFirstAndTurnsWalkersToTheirNewSpots) {
  FakeStudent& a = Student("A", {0.5f, 0, 0});
  FakeStudent& b = Student("B", {6, 0, 0}, 0.5f);  // slow: still walking when the head leaves
  FakeStudent& c = Student("C", {8, 0, 0}, 0.5f);
  FakeStudent& d = Student("D", {10, 0, 0}, 0.5f);
  for (FakeStudent* s : {&a, &b, &c, &d}) ASSERT_TRUE(queue->Enqueue(*s));
  Run(1.0f);
  ASSERT_EQ(started, (std::vector<std::string>{"A"}));
  ASSERT_TRUE(b.Walking() && c.Walking() && d.Walking());
  // Enqueuing may already have sent or stopped these students, so the checks below compare against
  // counts taken just before the head leaves.
  const int cancelsBefore = b.Cancels + c.Cancels + d.Cancels;
  const std::size_t movesBefore = b.Destinations.size();

  const double dequeuedAt = engine::Time::GameTime();
  queue->Dequeue(a);
  EXPECT_EQ(queue->GetQueueAmount(), 3);
  EXPECT_EQ(b.Cancels + c.Cancels + d.Cancels, cancelsBefore + 3);  // every walker stopped at once
  Run(1.0f);

  // Each walker was re-sent one spot up: the new head at once, the others after shrinking gaps.
  EXPECT_EQ(b.Destinations.size(), movesBefore + 1);
  EXPECT_EQ((std::vector<float>{X(b), X(c), X(d)}), (std::vector<float>{0, 1, 2}));
  const double t0 = b.MoveTimes.back() - dequeuedAt, gap1 = c.MoveTimes.back() - b.MoveTimes.back(),
               gap2 = d.MoveTimes.back() - c.MoveTimes.back();
  // An exact zero means the new head is sent inside Dequeue itself; a move made in the next step
  // would carry a later time.
  EXPECT_DOUBLE_EQ(t0, 0.0);
  // Moves can start only on a frame, hence the slack of a frame or two. Each gap is about 0.05 s
  // shorter than the one before: if C follows B by 0.25 s, D follows C by about 0.20 s.
  EXPECT_GE(gap1, 0.15 - kFrame);
  EXPECT_LE(gap1, 0.30 + 2 * kFrame);
  EXPECT_NEAR(gap1 - gap2, 0.05, 1.5 * kFrame);

  Run(20.0f);
  // C is not handed over, because B keeps the head spot until it is dequeued.
  EXPECT_EQ(started, (std::vector<std::string>{"A", "B"}));
}

TEST_F(QueuePointsTest, DestroyedStudentFreesItsSpotAndTheLineGoesOn) {
  FakeStudent& a = Student("A", {0.5f, 0, 0});
  FakeStudent& b = Student("B", {5, 0, 0});
  ASSERT_TRUE(queue->Enqueue(a));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(queue->Enqueue(Student("X" + std::to_string(i), {9, 0, float(i)})));
  ASSERT_TRUE(queue->Enqueue(b));
  ASSERT_FALSE(queue->HasFreePoints());

  // Nobody calls Dequeue for A, so the queue has to notice the loss by itself. The count goes from
  // 4 to 3, back to 4 with "Late", and to 3 again once B is dequeued.
  engine.Destroy(&a.GetGameObject());
  Run(0.1f);
  EXPECT_EQ(queue->GetQueueAmount(), 3);
  EXPECT_TRUE(queue->Enqueue(Student("Late", {12, 0, 0})));
  queue->Dequeue(b);  // lines up the survivors without touching the destroyed one
  Run(6.0f);
  ASSERT_FALSE(started.empty());
  EXPECT_NE(started.front(), "A");
  EXPECT_EQ(queue->GetQueueAmount(), 3);
}

TEST_F(QueuePointsTest, OwnerThatDequeuesInsideOnStartProcessCanQueueTheStudentAgain) {
  FakeStudent& a = Student("A", {0.5f, 0, 0});
  // Dequeue runs while the queue is still raising the event, so the queue must cope with losing
  // its head in the middle of the hand-over.
  queue->OnStartProcess.Subscribe(&a, [this](game::IStudent& s) { queue->Dequeue(s); });
  ASSERT_TRUE(queue->Enqueue(a));
  Run(0.5f);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_FALSE(queue->IsStarted(a));
  EXPECT_EQ(queue->GetQueueAmount(), 0);

  // The started mark has to go with the dequeue; if it stayed, the same student would not be
  // handed over again and the count would remain 1.
  ASSERT_TRUE(queue->Enqueue(a));
  Run(0.5f);
  EXPECT_EQ(started.size(), 2u);
}

TEST(PathPoints, FetchPointsTakesEveryTransformBeneathInHierarchyOrder) {
  engine::Engine engine;
  engine::GameObject& root = engine.CreateGameObject("Path");
  auto& path = root.AddComponent<game::PathPoints>();
  engine::GameObject& p0 = engine.CreateGameObject("P0", &root.GetTransform());
  engine::GameObject& p0a = engine.CreateGameObject("P0a", &p0.GetTransform());
  engine::GameObject& p1 = engine.CreateGameObject("P1", &root.GetTransform());
  // The children must exist by now, as the hierarchy is read at this call. The walk goes depth
  // first, so P0a comes before P1, and the root itself is left out.
  path.FetchPoints();
  std::vector<engine::Transform*> got;
  for (const auto& r : path.GetPoints()) got.push_back(r.Get());
  EXPECT_EQ(got, (std::vector<engine::Transform*>{&p0.GetTransform(), &p0a.GetTransform(), &p1.GetTransform()}));
}
