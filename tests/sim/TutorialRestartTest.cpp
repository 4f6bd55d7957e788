// The tutorial across a restart: a game quit while the take step points at the student who wants
// to leave comes back pointing at a student again, with the pointer over it; a game quit while a
// student is still on its way to the classroom comes back with the lesson going on; a game quit
// with the leaver in tow comes back pointing at it, and playing on it graduates.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestsController.h"
#include "game/Save/SaveFile.h"
#include "game/UI/StudentTopDownPointer.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

bool LevelIsUp(game::GameSession& session) {
  engine::Scene* active = session.World().Scenes().GetActiveScene();
  return active && active->BuildIndex() > 1;
}

::testing::AssertionResult BootToLevel(game::GameSession& session) {
  for (int f = 0; f < 60 * kFramesPerSecond; ++f) {
    if (!session.Step(kFrameStep)) return ::testing::AssertionFailure() << session.Error();
    if (LevelIsUp(session)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no level scene became active";
}

// Plays the full bot from a new game until `moment` holds, then closes the game (which saves).
::testing::AssertionResult PlayWithTheBotUntil(const fs::path& data, const fs::path& content,
                                               const std::function<bool(engine::Engine&)>& moment) {
  auto input = std::make_shared<engine::ScriptedInput>();
  game::GameSession session({data, content, 1});
  engine::Engine& world = session.World();
  world.MakeCurrent();
  engine::Input::Set(input);
  if (!session.Start()) return ::testing::AssertionFailure() << session.Error();
  if (auto booted = BootToLevel(session); !booted) return booted;
  bot::BotPlayer bot;
  for (int f = 0; f < 10 * 60 * kFramesPerSecond; ++f) {
    world.MakeCurrent();
    bot.Update();
    input->SetJoystick(bot.Stick());
    if (!session.Step(kFrameStep)) return ::testing::AssertionFailure() << session.Error();
    if (moment(world)) {
      world.SetAppFocus(false);  // closing is leaving: the game writes its save now
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "the moment never came in ten minutes of play";
}

// Starts `session` on the save with `input` (nobody playing by default), up to its level's first
// frame.
::testing::AssertionResult StartOnTheSave(game::GameSession& session,
                                          std::shared_ptr<engine::ScriptedInput> input = nullptr) {
  session.World().MakeCurrent();
  engine::Input::Set(input ? std::move(input) : std::make_shared<engine::ScriptedInput>());
  if (!session.Start()) return ::testing::AssertionFailure() << session.Error();
  return BootToLevel(session);
}

// What the take step shows: the student it points at (none when it points elsewhere) and whether
// that student's pointer is shown. Empty until the step is the current one.
struct TakeStep {
  bool current = false;
  game::Student* student = nullptr;
  bool pointerShown = false;
};

std::string CurrentStep(engine::Engine& world) {
  for (auto* line : world.FindObjectsOfType<game::QuestsController>(true))
    if (game::QuestData* step = line->CurrentQuestData()) return step->Name;
  return {};
}

TakeStep ReadTakeStep(engine::Engine& world, const std::string& stepName) {
  TakeStep out;
  game::QuestsController* line = nullptr;
  for (auto* c : world.FindObjectsOfType<game::QuestsController>(true)) line = c;
  game::QuestData* step = line ? line->CurrentQuestData() : nullptr;
  if (!step || step->Name != stepName) return out;
  out.current = true;
  engine::Transform* target = step->Target.Get();
  if (!target) return out;
  for (auto* s : world.FindObjectsOfType<game::Student>(true))
    if (&s->GetTransform() == target) out.student = s;
  if (out.student)
    if (auto* pointer = out.student->GetGameObject().GetComponentInChildren<game::StudentTopDownPointer>(true))
      out.pointerShown = pointer->IsShown();
  return out;
}

TEST(TutorialRestart, TheTakeStepPointsAtTheLeaverAgainAfterARestart) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  tests::TempFolder folder("tutorial-restart");
  const fs::path data = folder.root / "data";
  const fs::path content = fs::path(MAGICSCHOOL_SOURCE_DIR) / "content";
  const std::string kStep = "TakeGraduate";

  // The full bot plays until the first student wants to leave, then the game is closed.
  TakeStep live;
  ASSERT_TRUE(PlayWithTheBotUntil(data, content, [&](engine::Engine& world) {
    live = ReadTakeStep(world, kStep);
    return live.student != nullptr;
  })) << "the take step never pointed at a student in play";
  EXPECT_TRUE(live.pointerShown);

  // A new game on that save: nobody plays, the students study again, and the first to finish
  // is the leaver the step and the pointer show.
  game::GameSession session({data, content, 1});
  engine::Engine& world = session.World();
  ASSERT_TRUE(StartOnTheSave(session));
  TakeStep restored;
  for (int f = 0; f < 60 * kFramesPerSecond && !restored.student; ++f) {
    ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
    restored = ReadTakeStep(world, kStep);
  }
  EXPECT_TRUE(restored.current) << "the restored game is at the take step";
  ASSERT_NE(restored.student, nullptr) << "the take step points at the room, not at a student";
  EXPECT_TRUE(restored.pointerShown);
  game::Student* leaver = restored.student;
  for (int f = 0; f < kFramesPerSecond; ++f) ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
  EXPECT_EQ(leaver->ActivityType(), game::StudentActivityType::Exit) << "its next wish is to leave";
  EXPECT_EQ(ReadTakeStep(world, kStep).student, leaver);
}

TEST(TutorialRestart, AGameQuitWithTheLeaverInTowPointsAtItAgainAndItGraduates) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  tests::TempFolder folder("tutorial-restart-in-tow");
  const fs::path data = folder.root / "data";
  const fs::path content = fs::path(MAGICSCHOOL_SOURCE_DIR) / "content";
  const std::string kStep = "Graduate";
  const std::string kGraduated = "StudentsGraduated";

  // The full bot plays until it has taken the leaver (the graduate step is current), then the
  // game is closed with the leaver in tow.
  ASSERT_TRUE(PlayWithTheBotUntil(data, content, [&](engine::Engine& world) {
    return CurrentStep(world) == kStep && game::SaveFile::Instance(world).GetProgress(kGraduated) == 0;
  })) << "the bot never took the leaver";

  // A new game on that save: the leaver is back in its room waiting to be taken. The step points
  // at it with its pointer shown, at once (nobody has to finish studying first).
  auto input = std::make_shared<engine::ScriptedInput>();
  game::GameSession session({data, content, 1});
  engine::Engine& world = session.World();
  ASSERT_TRUE(StartOnTheSave(session, input));
  TakeStep restored;
  for (int f = 0; f < 2 * kFramesPerSecond && !restored.student; ++f) {
    ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
    restored = ReadTakeStep(world, kStep);
  }
  EXPECT_TRUE(restored.current) << "the restored game is at the graduate step";
  ASSERT_NE(restored.student, nullptr) << "the graduate step points at the exit table with nobody in tow";
  EXPECT_TRUE(restored.pointerShown);
  EXPECT_EQ(restored.student->ActivityType(), game::StudentActivityType::Exit);

  // Played on, the leaver is taken (the step points away from it, its pointer goes) and
  // graduates within a minute.
  const engine::Ref<game::Student> leaver(restored.student);
  bot::BotPlayer bot;
  game::SaveFile& save = game::SaveFile::Instance(world);
  bool takenSeen = false;
  for (int f = 0; f < 60 * kFramesPerSecond && save.GetProgress(kGraduated) == 0; ++f) {
    world.MakeCurrent();
    bot.Update();
    input->SetJoystick(bot.Stick());
    ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
    if (!takenSeen && leaver && leaver->TakeController().IsFollowing()) {
      takenSeen = true;
      const TakeStep inTow = ReadTakeStep(world, kStep);
      EXPECT_EQ(inTow.student, nullptr) << "with the leaver in tow the step points at the exit table";
    }
  }
  EXPECT_TRUE(takenSeen) << "the leaver was never taken";
  EXPECT_GT(save.GetProgress(kGraduated), 0) << "nobody graduated within a minute of play";
}

TEST(TutorialRestart, AGameQuitWithAStudentOnItsWayToClassGoesOnWithTheLesson) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  tests::TempFolder folder("tutorial-restart-on-the-way");
  const fs::path data = folder.root / "data";
  const fs::path content = fs::path(MAGICSCHOOL_SOURCE_DIR) / "content";
  const std::string kDrop = "DropStudents";
  const std::string kInClass = "TutorialStudentsInClass";

  // The full bot plays until two students sit in class and a third is admitted, then closes.
  ASSERT_TRUE(PlayWithTheBotUntil(data, content, [&](engine::Engine& world) {
    game::SaveFile& save = game::SaveFile::Instance(world);
    return CurrentStep(world) == kDrop && save.GetProgress(kInClass) == 2 && save.students().size() >= 3;
  })) << "the bot never had two students in class and a third on its way";

  // A new game on that save: nobody plays. All three are seated, so the lesson starts and the
  // step is done; before, the count stayed at two and nobody ever finished studying.
  game::GameSession session({data, content, 1});
  engine::Engine& world = session.World();
  ASSERT_TRUE(StartOnTheSave(session));
  game::SaveFile& save = game::SaveFile::Instance(world);
  for (int f = 0; f < 60 * kFramesPerSecond; ++f) {
    ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
    if (const std::string step = CurrentStep(world); !step.empty() && step != kDrop) break;
  }
  EXPECT_EQ(save.GetProgress(kInClass), 3);
  EXPECT_NE(CurrentStep(world), kDrop) << "the step waits for a student already in class";
}

}  // namespace
