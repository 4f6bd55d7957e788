#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "game/Save/SaveFile.h"
#include "game/Sound/Sounds.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/ArrayExtensions.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Support/SceneText.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One world with everything the game keeps per world: a save on its own disk, analytics queued,
// a reveal queue with an action in it, the level's sounds on a recording device.
struct World {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::RecordingAudioDevice* audio = nullptr;
  int revealsRun = 0;

  World(int money, std::uint32_t seed) {
    engine.MakeCurrent();
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    audio = &engine::RecordingAudioDevice::Install();
    testsupport::LoadSceneText(engine, R"({"objects": [
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      {"id": "sfx", "name": "Sounds", "components": [{"type": "AudioSource"},
        {"type": "Sounds", "fields": {"_audioSource": "sfx", "_data": [{"Type": "Drop", "Clip": "drop"}]}}]}]})");
    engine::Random::InitState(seed);
    SaveFile& save = SaveFile::Instance();
    save.CreateCachedLevelData();
    save.money() = money;
    Analytics::Design("Bought", "Money", std::to_string(money), false, false);
    UpgradeWatcher::Enqueue([this] { ++revealsRun; });
  }
};

// What a world ends with after `frames` frames of drawing from every random source and playing a
// sound each frame; the same seed and money must give the same text on any thread, whatever
// other worlds run beside it.
// With `start`, the worlds wait for each other once made, so their frames interleave.
std::string RunWorld(int money, std::uint32_t seed, int frames, std::latch* start = nullptr) {
  World w(money, seed);
  if (start) start->arrive_and_wait();
  std::string trace;
  std::vector<int> deck{1, 2, 3, 4, 5, 6, 7, 8};
  for (int f = 0; f < frames; ++f) {
    w.engine.Step(kFrame);
    trace += std::to_string(engine::Random::Range(0, 1000)) + ",";
    ArrayExtensions::Shuffle(deck);
    Sounds::Play(SoundType::Drop);
    SaveFile::Instance().money() += 1;
  }
  for (int card : deck) trace += std::to_string(card);
  SaveFile::Instance().SaveToDefaultPath();
  std::string error;
  trace += " money " + std::to_string(SaveFile::Instance().money()) + " queue " +
           std::to_string(Analytics::EventsQueue().size()) + " reveals " + std::to_string(w.revealsRun) + " sounds " +
           std::to_string(w.audio->CallsOf(engine::AudioCall::Kind::PlayOneShot).size()) + " " +
           StringExtensions::PrettifyNumber(money * 1000) + " save " +
           w.disk->Read("/save/settings.data", error).value_or("none");
  return trace;
}

}  // namespace

TEST(GameService, TwoWorldsSideBySideShareNothing) {
  engine::LogCapture log;
  World a(100, 5);
  World b(200, 5);  // current now

  // Each front reaches the current world's own state.
  auto* soundsB = Sounds::Instance();
  auto* watcherB = UpgradeWatcher::Instance();
  EXPECT_EQ(SaveFile::Instance().money(), 200);
  EXPECT_EQ(Analytics::EventsQueue().size(), 1u);
  a.engine.MakeCurrent();
  EXPECT_EQ(SaveFile::Instance().money(), 100);
  EXPECT_EQ(Analytics::EventsQueue().size(), 1u);
  EXPECT_NE(Sounds::Instance(), soundsB);
  EXPECT_NE(UpgradeWatcher::Instance(), watcherB);

  // Stepping one world runs its own reveal queue and plays on its own device, whichever is current.
  b.engine.MakeCurrent();
  a.engine.Step(kFrame);
  a.engine.Step(kFrame);
  EXPECT_EQ(a.revealsRun, 1);
  EXPECT_EQ(b.revealsRun, 0);
  EXPECT_EQ(SaveFile::Instance().money(), 200) << "a's step left b current";
  Sounds::Play(SoundType::Drop);
  EXPECT_EQ(b.audio->CallsOf(engine::AudioCall::Kind::PlayOneShot).size(), 1u);
  EXPECT_EQ(a.audio->CallsOf(engine::AudioCall::Kind::PlayOneShot).size(), 0u);

  // Same seed, separate generators: interleaved draws give each world the same sequence.
  std::vector<int> drawsA, drawsB;
  for (int i = 0; i < 5; ++i) {
    a.engine.MakeCurrent();
    drawsA.push_back(engine::Random::Range(0, 1 << 30));
    b.engine.MakeCurrent();
    drawsB.push_back(engine::Random::Range(0, 1 << 30));
  }
  EXPECT_EQ(drawsA, drawsB);

  // A save written in one world lands on its own disk only.
  std::string error;
  const auto bBefore = b.disk->Read("/save/settings.data", error);
  a.engine.MakeCurrent();
  ASSERT_TRUE(SaveFile::Instance().SaveToDefaultPath());
  EXPECT_EQ(b.disk->Read("/save/settings.data", error), bBefore);
  EXPECT_NE(a.disk->Read("/save/settings.data", error), bBefore);
}

TEST(GameService, WorldsOnOtherThreadsRunAsTheyWouldAlone) {
  engine::LogCapture log;
  const std::string alone = RunWorld(300, 9, 600);
  ASSERT_NE(alone.find("money 900 queue 1 reveals 1 sounds 600 300k"), std::string::npos) << alone;

  // Two threads run the same world while this thread keeps a different one going.
  World here(50, 1);
  std::string onThread[2];
  std::latch start(3);
  std::thread t0([&] { onThread[0] = RunWorld(300, 9, 600, &start); });
  std::thread t1([&] { onThread[1] = RunWorld(300, 9, 600, &start); });
  start.arrive_and_wait();
  for (int f = 0; f < 600; ++f) {
    here.engine.Step(kFrame);
    engine::Random::Range(0, 1000);
    SaveFile::Instance().money() += 7;
  }
  t0.join();
  t1.join();
  EXPECT_EQ(onThread[0], alone);
  EXPECT_EQ(onThread[1], alone);
  EXPECT_EQ(SaveFile::Instance().money(), 50 + 7 * 600);
  EXPECT_EQ(Analytics::EventsQueue().size(), 1u);
}

TEST(GameService, TheSaveGoesWithItsEngineAndANewEngineLoadsAfresh) {
  auto disk = std::make_shared<engine::MemoryFileSystem>();
  std::string error;
  disk->CreateDirectories("/save", error);
  {
    engine::Engine first;
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    SaveFile::Instance().CreateCachedLevelData();
    SaveFile::Instance().money() = 77;
    Analytics::Design("Bought", "Money", "77", false, false);
    ASSERT_TRUE(SaveFile::Instance().SaveToDefaultPath());
  }
  EXPECT_EQ(engine::Engine::TryCurrent(), nullptr);
  engine::Engine second;
  EXPECT_FALSE(SaveFile::HasInstance());
  EXPECT_TRUE(Analytics::EventsQueue().empty()) << "the first world's queue went with it";
  engine::Files::Get().SetFileSystem(disk);
  engine::Files::Get().SetPersistentDataPath("/save");
  SaveFile::Instance().CreateCachedLevelData();
  EXPECT_EQ(SaveFile::Instance().money(), 77) << "read again from the disk";
}
