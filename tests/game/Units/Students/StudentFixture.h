#pragma once
// Fixture pieces for student tests: an engine on an in-memory disk with a fresh save, the real
// content folder (the Student template), a walkable floor, and stand-ins for the leader, the
// rooms and the enter table that record what the students and the manager ask of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshSurface.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTable.h"
#include "game/Save/SaveFile.h"
#include "game/Units/ILeader.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

namespace studenttest {

constexpr float kFrame = 1 / 60.0f;

/// A leader reduced to the contact rules: a trigger box that pre-takes students touching it
/// while it has room, and forgets the pre-take when they leave it.
class TestLeader : public engine::Component, public game::ILeader {
 public:
  int Capacity = 2;
  float FollowSpeed = 2.0f;
  std::vector<game::IStudent*> Followers;
  std::vector<game::ITakeController*> PreTaking;

  void Take(game::IStudent& s) override {
    Followers.push_back(&s);
    s.Follow(*this);
  }
  void Drop(game::IStudent& s, game::IStudentSpot*) override {
    std::erase(Followers, &s);
    s.UnFollow(*this);
  }
  bool IsPlayer() const override { return true; }
  void AddPreTake(game::ITakeController& c) override { PreTaking.push_back(&c); }
  void RemovePreTake(game::ITakeController& c) override { std::erase(PreTaking, &c); }
  bool CanPreTake(game::StudentActivityType t) const override {
    return PreTaking.size() + Followers.size() < static_cast<std::size_t>(Capacity) && CanInteractWith(t);
  }
  bool CanPreTake(game::FacultyType) const override { return true; }
  bool CanInteractWith(game::StudentActivityType) const override { return true; }
  std::vector<game::IStudent*> Students() const override { return Followers; }
  engine::Transform* FollowPoint() const override { return &GetTransform(); }
  void PopUpMax() override {}
  float GetSpeed() const override { return FollowSpeed; }
  engine::Object& AsObject() override { return *this; }

 protected:
  void OnTriggerStay(engine::Collider& other) override {
    auto* c = other.GetGameObject().GetComponent<game::StudentTakeController>();
    if (!c || !c->CanActivate || c->Leader()) return;
    if (!CanPreTake(c->Activity()) || !CanPreTake(c->Faculty())) return;
    c->SetLeader(this);
    AddPreTake(*c);
  }
  void OnTriggerExit(engine::Collider& other) override {
    auto* c = other.GetGameObject().GetComponent<game::StudentTakeController>();
    if (!c || c->Leader() != this) return;
    c->SetLeader(nullptr);
    RemovePreTake(*c);
  }
};

/// A room of the base kind (the activity rooms only change what a seated student does).
class TestActivity : public game::BaseStudentActivity {};

/// An enter table with a queue length set by the test; admission takes one frame.
class FakeEnterTable : public game::EnterTable {
 public:
  int queue = 0;
  std::vector<game::FacultyType> rents;
  std::vector<game::IStudent*> finished;
  game::StudentsManager* manager = nullptr;

  void Init(game::StudentsManager& m) override { manager = &m; }
  int GetQueueAmount() const override { return queue; }
  void AddRent(game::FacultyType f) override { rents.push_back(f); }
  void OnFinishedStudy(game::IStudent& s) override { finished.push_back(&s); }
  engine::Routine Interact(game::Student&) override { co_await engine::NextFrame(); }

 protected:
  // None of the real table's wiring or serving.
  void Awake() override {}
  void Update() override {}
};

struct StudentFixture : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    auto& registry = engine::ComponentRegistry::Instance();
    game::EnsureGameTypesRegistered();
    registry.RegisterComponent<TestLeader>("TestLeader");
    registry.RegisterComponent<TestActivity>("TestActivity");
    registry.RegisterComponent<FakeEnterTable>("FakeEnterTable");
    engine::AssetDatabase::Of(engine).SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    engine::Random::InitState(7);
    Save().CreateCachedLevelData();
  }

  static game::SaveFile& Save() { return game::SaveFile::Instance(); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }

  void Floor() { engine.CreateGameObject("Floor").AddComponent<engine::NavMeshSurface>().SetSize({40, 0.1f, 40}); }

  /// A copy of the Student template standing at `at` with its agent on.
  game::Student& SpawnStudent(const glm::vec3& at) {
    const engine::Template* t = engine::AssetDatabase::Of(engine).FindTemplate("Student");
    EXPECT_NE(t, nullptr);
    game::Student* s = engine::Instantiate<game::Student>(*t, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(s, nullptr);
    s->SetAgentActive(true);
    return *s;
  }

  TestLeader& Leader(const glm::vec3& at) {
    engine::GameObject& go = engine.CreateGameObject("Leader");
    go.GetTransform().SetPosition(at);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize({2, 2, 2});
    box.SetTrigger(true);
    go.AddComponent<engine::Rigidbody>().SetKinematic(true);
    return go.AddComponent<TestLeader>();
  }
};

}  // namespace studenttest
