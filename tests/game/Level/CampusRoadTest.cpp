// The shipped campus played through the engine's joystick and UI pointer, from a save where the
// first stations are already bought: one student's whole road from the train to the exit table
// with every coin accounted for; a room bought on its plate and the exit worker hired, who then
// takes studied students to the exit table on its own.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/Input.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Services/ScriptedInput.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/StudentsHolder.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/MoneySO.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/LevelUpUI.h"
#include "game/Units/Leader.h"
#include "game/Units/Player.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentsManager.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct CampusRoad : ::testing::Test {
  engine::LogCapture log;
  engine::Engine engine;
  std::shared_ptr<engine::ScriptedInput> stick = std::make_shared<engine::ScriptedInput>();
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  game::Player* player = nullptr;
  game::StudentsManager* manager = nullptr;

  /// Boots the campus with `money` to spend; with `bought` progresses (at level 1), on a save
  /// past the classroom tutorial.
  void Boot(std::initializer_list<const char*> bought, int money, std::vector<game::FacultyType> faculties = {}) {
    game::EnsureGameTypesRegistered();
    engine::Random::InitState(7);
    std::string error;
    disk->CreateDirectories("/player", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/player");
    engine::Input::Set(stick);
    ASSERT_TRUE(engine::InstallContent(engine, engine::ContentLoader::DefaultRoot()));
    game::SaveFile& save = game::SaveFile::Instance();
    save.CreateCachedLevelData();
    for (const char* p : bought) save.AddProgress(p);
    // Past the classroom tutorial, which holds students in room 0 until three came in and the
    // first leaver was taken (a new game skips this).
    if (bought.size() > 0)
      for (const char* p : {"TutorialStudentsInClass", "TutorialStudentsInClass", "TutorialStudentsInClass",
                            "TutorialWantsToExit", "TutorialExitTake"})
        save.AddProgress(p);
    save.money() = money;
    save.selectedFaculties() = faculties;
    engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
    engine.Scenes().LoadScene(1);
    ASSERT_TRUE(RunUntil([&] { return testsupport::FindComponent<game::Player>(engine, "Player") != nullptr; }, 5));
    player = testsupport::FindComponent<game::Player>(engine, "Player");
    manager = engine.FindObjectOfType<game::StudentsManager>();
    ASSERT_TRUE(player && manager);
  }

  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      engine.Step(kFrame);
      Watch();
    }
    return done();
  }
  bool Bought(const char* progress) { return game::SaveFile::Instance().GetProgress(progress) > 0; }
  /// Stands on the plate of `progress` (object "Buy<progress>", or `plateObject`) until it is bought.
  bool Buy(const char* progress, engine::GameObject* plateObject = nullptr) {
    auto* plate = plateObject ? plateObject : testsupport::FindObject(engine, std::string("Buy") + progress);
    if (!plate) {
      ADD_FAILURE() << "no plate Buy" << progress;
      return false;
    }
    return WalkTo({plate->GetTransform().Position()}) && RunUntil([&] { return Bought(progress); }, 20);
  }
  int Lines(const std::string& text) const {
    int n = 0;
    for (const engine::LogEntry& e : log.Entries()) n += e.message.find(text) != std::string::npos;
    return n;
  }
  void ExpectACleanLog() const {
    for (const engine::LogEntry& e : log.Entries())
      EXPECT_TRUE(e.level != engine::LogLevel::Error && e.level != engine::LogLevel::Warning) << e.message;
  }
  glm::vec3 PlayerAt() const { return player->GetTransform().Position(); }
  int Followers() const { return player->GetLeader()->GetFollowersAmount(); }
  bool Leads(const game::Student* s) const {
    for (game::IStudent* f : player->GetLeader()->Students())
      if (f == s) return true;
    return false;
  }

  /// Pushes the stick towards each point in turn (straight lines), then lets go.
  bool WalkTo(std::initializer_list<glm::vec3> points, float seconds = 30) {
    for (const glm::vec3& p : points) {
      const bool reached = RunUntil(
          [&] {
            glm::vec2 d{p.x - PlayerAt().x, p.z - PlayerAt().z};
            if (glm::length(d) < 0.35f) return true;
            stick->SetJoystick(glm::normalize(d));
            return false;
          },
          seconds);
      stick->SetJoystick({0, 0});
      if (!reached) {
        ADD_FAILURE() << "the player did not reach (" << p.x << ", " << p.z << "), stuck at (" << PlayerAt().x << ", "
                      << PlayerAt().z << ")";
        return false;
      }
    }
    return true;
  }
  glm::vec3 PlateOf(const game::ActivationPlate* plate) const { return plate->GetTransform().Position(); }
  game::BaseStudentActivity* RoomFor(game::StudentActivityType wish) const {
    for (auto* room : engine.FindObjectsOfType<game::BaseStudentActivity>())
      if (room->ActivityType() == wish) return room;
    return nullptr;
  }
  /// Runs frames, adding up what the piles hand to the player (each drop of a pile's amount).
  void Watch() {
    for (auto* pile : engine.FindObjectsOfType<game::MoneyStack>(true)) {
      int& before = _lastInPile[pile->GetInstanceID()];
      if (pile->SavedStack() < before) collected += before - pile->SavedStack();
      before = pile->SavedStack();
    }
  }
  int collected = 0;
  std::map<std::uint64_t, int> _lastInPile;
  /// Spent on plates: the purchase lines.
  int Spent() const {
    static const std::regex bought(R"(^Purchase: \S+ level \d+ for (\d+)$)");
    int total = 0;
    for (const engine::LogEntry& e : log.Entries()) {
      std::smatch m;
      if (std::regex_search(e.message, m, bought)) total += std::stoi(m[1]);
    }
    return total;
  }
  /// Every amount the log says was paid into a pile: fees, tips and rewards.
  int PaidIntoPiles() const {
    static const std::regex paid(R"((paid the fee of|got a tip of|left the school and paid) (\d+)$)");
    int total = 0;
    for (const engine::LogEntry& e : log.Entries()) {
      std::smatch m;
      if (std::regex_search(e.message, m, paid)) total += std::stoi(m[2]);
    }
    return total;
  }
  int InPiles() const {
    int total = 0;
    for (auto* pile : engine.FindObjectsOfType<game::MoneyStack>(true)) total += pile->SavedStack();
    return total;
  }
};

}  // namespace

TEST_F(CampusRoad, OneStudentFromTheTrainToTheExitTableWithEveryCoinAccountedFor) {
  ASSERT_NO_FATAL_FAILURE(Boot({"EnterTable", "ExitTable", "Cooking"}, 100));
  auto* money = dynamic_cast<game::MoneySO*>(engine::AssetDatabase::Of(engine).Find("Money"));
  ASSERT_NE(money, nullptr);
  const int startMoney = money->Value();

  // Buying the first classroom opens the faculty window: press the left choice.
  ASSERT_TRUE(Buy("ClassRoom0"));
  auto* window = engine.FindObjectOfType<game::FacultySelectUI>();
  ASSERT_TRUE(RunUntil([&] { return window->IsShown(); }, 5));
  RunUntil([] { return false; }, 1);  // the fade-in makes it pressable
  ASSERT_TRUE(engine::UiRaycaster::ClickAt({454, 360}));
  ASSERT_EQ(game::SaveFile::Instance().selectedFaculties().size(), 1u);

  // Stand on the enter table's plate until the head of the line is admitted, then collect the
  // newcomer from the entry waiting area.
  auto* enterPlate = testsupport::FindComponent<game::ActivationPlate>(engine, "EnterTablePlate");
  ASSERT_TRUE(WalkTo({PlateOf(enterPlate)}));
  ASSERT_TRUE(RunUntil([&] { return log.Contains(engine::LogLevel::Info, " admitted to "); }, 60));
  auto* entryArea = testsupport::FindComponent<game::StudentsHolder>(engine, "EntryWaitingArea");
  ASSERT_TRUE(RunUntil([&] { return entryArea->HaveStudents(); }, 10));
  ASSERT_TRUE(WalkTo({PlateOf(entryArea->GetActivationPlate())}));
  ASSERT_TRUE(RunUntil([&] { return Followers() >= 1; }, 10));
  game::Student* student = dynamic_cast<game::Student*>(player->GetLeader()->Students().front());
  ASSERT_NE(student, nullptr);
  engine::Ref<game::Student> alive(student);

  // Walk the student's wishes: study in a faculty room of its faculty, an activity, study again,
  // … until it wants to leave; then the exit table.
  game::BaseStudentActivity* facultyRoom = nullptr;
  for (const auto& ref : manager->StudentRoomsCached)
    if (game::StudentRoom* room = ref.Get(); !facultyRoom && room && room->GetGameObject().ActiveInHierarchy() &&
                                             room->HasInit() && room->Faculty() == student->Faculty())
      facultyRoom = room;
  ASSERT_NE(facultyRoom, nullptr);
  const glm::vec3 roomPlate = facultyRoom->WorkersTarget()->Position();
  const glm::vec3 door = roomPlate + glm::vec3(0, 0, 1.6f), inside = roomPlate + glm::vec3(0, 0, 2.6f);
  std::map<std::string, int> visits;
  for (int leg = 0; leg < 8 && alive && student->ActivityType() != game::StudentActivityType::Exit; ++leg) {
    ASSERT_EQ(student->ActivityType(), game::StudentActivityType::Room);
    ASSERT_TRUE(WalkTo({roomPlate}));
    ASSERT_TRUE(RunUntil([&] { return !Leads(student); }, 5)) << "the faculty room did not take the student";
    ASSERT_TRUE(WalkTo({roomPlate - glm::vec3(0, 0, 1.2f)}));  // wait out of the doorway
    ASSERT_TRUE(RunUntil([&] { return student->ActivityType() != game::StudentActivityType::Room; }, 40));
    const glm::vec3 seat = student->GetTransform().Position();
    ASSERT_TRUE(WalkTo({door, inside, {seat.x, 0, seat.z - 0.9f}}));  // take it from its seat
    ASSERT_TRUE(RunUntil([&] { return Leads(student); }, 10));
    ASSERT_TRUE(WalkTo({inside, door, roomPlate - glm::vec3(0, 0, 1.8f)}));
    if (student->ActivityType() == game::StudentActivityType::Exit) break;

    game::BaseStudentActivity* activity = RoomFor(student->ActivityType());
    ASSERT_NE(activity, nullptr);
    ++visits[activity->GetGameObject().GetName()];
    ASSERT_TRUE(WalkTo({activity->WorkersTarget()->Position()}));
    ASSERT_TRUE(RunUntil([&] { return !Leads(student); }, 5))
        << activity->GetGameObject().GetName() << " did not take it";
    game::StudentsHolder* holder = activity->GetStudentsHolder();
    ASSERT_NE(holder, nullptr);
    const glm::vec3 collect = holder->GetActivationPlate()->GetTransform().Position();
    const glm::vec3 front = activity->WorkersTarget()->Position();
    ASSERT_TRUE(WalkTo({{front.x, 0, collect.z}, collect}));  // along the room's front, clear of its walls
    ASSERT_TRUE(RunUntil([&] { return Leads(student); }, 60))
        << "nobody came out of " << activity->GetGameObject().GetName();
    // Step out along the room's front and towards the middle before heading back (the waiting
    // areas lie along a wall, the lines in front of the rooms).
    ASSERT_TRUE(WalkTo({{front.x, 0, collect.z}, {front.x * 0.6f, 0, collect.z}}));
  }
  ASSERT_EQ(student->ActivityType(), game::StudentActivityType::Exit);
  EXPECT_FALSE(visits.empty());

  auto* exitPlate = testsupport::FindComponent<game::ActivationPlate>(engine, "ExitTablePlate");
  ASSERT_TRUE(WalkTo({PlateOf(exitPlate)}));
  ASSERT_TRUE(RunUntil([&] { return log.Contains(engine::LogLevel::Info, " left the school and paid "); }, 20));
  ASSERT_TRUE(RunUntil([&] { return !alive; }, 20));  // walked off through the exit area

  // Collect the reward, the fee and the tips: the player walks through the piles.
  for (const char* name : {"ExitTablePile", "EnterTablePile"}) {
    auto* pile = testsupport::FindComponent<game::MoneyStack>(engine, name);
    ASSERT_NE(pile, nullptr) << name;
    ASSERT_TRUE(WalkTo({pile->GetTransform().Position()}));
    RunUntil([&] { return pile->SavedStack() == 0 && !pile->IsGiving(); }, 10);
  }
  EXPECT_GE(collected, 10 + 25);  // the fee and the reward at least (tips on top)

  // Money is never lost or made: every payment into a pile was handed to the player or still
  // lies in a pile, and the balance holds at least what was collected less what was spent
  // (quest and level rewards come on top).
  EXPECT_EQ(PaidIntoPiles(), collected + InPiles());
  EXPECT_GE(money->Value(), startMoney + collected - Spent());
  ExpectACleanLog();
}

TEST_F(CampusRoad, ABoughtRoomAppearsAndTheHiredExitWorkerTakesStudiedStudentsOut) {
  ASSERT_NO_FATAL_FAILURE(Boot({"EnterTable", "ClassRoom0", "ExitTable", "ClassRoom0Seats", "ClassRoom1"}, 1000,
                               {game::FacultyType::Blue}));
  auto* room2 = testsupport::FindObject(engine, "FacultyRoom2");
  auto* worker = testsupport::FindObject(engine, "ExitWorker");
  ASSERT_TRUE(room2 && worker);
  RunUntil([] { return false; }, 1);
  EXPECT_FALSE(room2->ActiveInHierarchy());
  EXPECT_FALSE(worker->ActiveInHierarchy());

  ASSERT_TRUE(Buy("ClassRoom2"));
  EXPECT_TRUE(RunUntil([&] { return room2->ActiveInHierarchy(); }, 5));
  ASSERT_TRUE(Buy("ExitWorker"));
  ASSERT_TRUE(RunUntil([&] { return worker->ActiveInHierarchy(); }, 5));

  // Admit two students and seat them in the first classroom; with no activity room open they
  // want to leave after one study, and the worker walks them to the exit table.
  auto* enterPlate = testsupport::FindComponent<game::ActivationPlate>(engine, "EnterTablePlate");
  ASSERT_TRUE(WalkTo({PlateOf(enterPlate)}));
  ASSERT_TRUE(RunUntil([&] { return Lines(" admitted to ") >= 2; }, 60));
  auto* entryArea = testsupport::FindComponent<game::StudentsHolder>(engine, "EntryWaitingArea");
  ASSERT_TRUE(WalkTo({PlateOf(entryArea->GetActivationPlate())}));
  ASSERT_TRUE(RunUntil([&] { return Followers() == 2; }, 15));
  auto* room0 = testsupport::FindComponent<game::StudentRoom>(engine, "FacultyRoom0");
  ASSERT_TRUE(WalkTo({room0->WorkersTarget()->Position()}));
  ASSERT_TRUE(RunUntil([&] { return Followers() == 0; }, 5));
  ASSERT_TRUE(WalkTo({{0, 0, 2}}));  // out of the way
  ASSERT_TRUE(RunUntil([&] { return Lines(" left the school and paid ") >= 2; }, 120))
      << "the exit worker did not bring them" << [&] {
           std::string lines;
           for (const engine::LogEntry& e : log.Entries())
             if (e.message.find("queued at") == std::string::npos) lines += "\n  " + e.message;
           return lines;
         }();
  EXPECT_GE(Lines("ExitWorker delivered"), 1);
  ExpectACleanLog();
}

// A new game through its first purchases: the quest line starts and completes its quests and the
// fourth purchase raises the player level, each reported once to analytics with its parameters.
TEST_F(CampusRoad, TheFirstPurchasesCompleteQuestsAndRaiseThePlayerLevel) {
  ASSERT_NO_FATAL_FAILURE(Boot({}, 1000));
  ASSERT_TRUE(Buy("EnterTable"));
  ASSERT_TRUE(Buy("ClassRoom0"));
  auto* window = engine.FindObjectOfType<game::FacultySelectUI>();
  ASSERT_TRUE(RunUntil([&] { return window->IsShown(); }, 5));
  RunUntil([] { return false; }, 1);
  ASSERT_TRUE(engine::UiRaycaster::ClickAt({454, 360}));
  ASSERT_TRUE(Buy("ExitTable"));
  ASSERT_TRUE(
      Buy("ClassRoom0Seats",
          &testsupport::FindObject(engine, "FacultyRoom0")->GetTransform().Find("SeatsPlate")->GetGameObject()));
  ASSERT_TRUE(RunUntil([&] { return Lines("Player level 2 reached") == 1; }, 5));
  RunUntil([] { return false; }, 1);  // deliveries

  // The level-up window's continue button takes a press anywhere on it: nothing of the boot
  // scene's faded loading screen lies over it.
  auto* levelUp = engine.FindObjectOfType<game::LevelUpUI>();
  ASSERT_TRUE(RunUntil([&] { return levelUp->IsShown(); }, 5));
  RunUntil([] { return false; }, 1);  // the fade-in
  engine::Button* proceed = levelUp->ContinueButton();
  ASSERT_NE(proceed, nullptr);
  const engine::Rect area = proceed->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  for (glm::vec2 p : {area.Center(), glm::vec2(area.X + 2, area.Y + 2), glm::vec2(area.X + area.Width - 2, area.Y + 2)})
    EXPECT_EQ(engine::UiRaycaster::ButtonAt(p), proceed) << "pressed at " << p.x << ", " << p.y;
  ASSERT_TRUE(engine::UiRaycaster::ClickAt(area.Center()));
  EXPECT_TRUE(RunUntil([&] { return !levelUp->IsShown(); }, 3));

  std::map<std::string, std::vector<std::string>> sent;  // event name -> its parameter sets
  std::string error;
  const std::string jsonl = disk->Read("/player/analytics.jsonl", error).value_or("");
  std::size_t at = 0;
  while (at < jsonl.size()) {
    const std::size_t end = jsonl.find('\n', at);
    const std::string line = jsonl.substr(at, end - at);
    at = end == std::string::npos ? jsonl.size() : end + 1;
    for (const char* name : {"\"QuestStart\"", "\"QuestComplete\"", "\"LevelUp\""})
      if (line.find(std::string("\"name\":") + name) != std::string::npos) sent[name].push_back(line);
  }
  for (const char* name : {"\"QuestStart\"", "\"QuestComplete\"", "\"LevelUp\""}) {
    ASSERT_FALSE(sent[name].empty()) << name << " never sent; analytics.jsonl:\n" << jsonl;
    EXPECT_NE(sent[name].front().find("\"params\":{\""), std::string::npos) << sent[name].front();
  }
  EXPECT_NE(jsonl.find("BuyEnterTable"), std::string::npos);
  // One level gained: one LevelUp per SDK that takes design events.
  std::map<std::string, int> levelUpsBySdk;
  for (const std::string& line : sent["\"LevelUp\""]) ++levelUpsBySdk[line.substr(0, line.find(','))];
  for (const auto& [sdk, count] : levelUpsBySdk) EXPECT_EQ(count, 1) << sdk;
  ExpectACleanLog();
}
