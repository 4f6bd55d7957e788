// A long bot game, as the sanitizer build runs it: the bot plays on through several finishes (the
// finishing plate starts a new game in the same run) while the game is quit and started again
// from its save on a schedule. Checked all along:
// - the game never stops and logs no error line;
// - every save the game writes loads again, in a second engine, to the very document written;
// - at every restart the new game's world equals the world that quit (game::WorldDigest);
// - each new game after a finish starts with the object count of the first, and the live heap
//   at those starts stays flat (a leak per game would grow it by a game's worth each time).
// The suite plays one game hour (label slow); MAGICSCHOOL_SOAK_MINUTES sets a longer run (the
// ten-hour soak, docs/performance.md). It prints its figures: peak memory, heap and objects per
// game.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>

#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/Input.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"
#include "game/Save/WorldDigest.h"
#include "tests/Support/TempFolder.h"

// Bytes the sanitizer's allocator holds for the program (present in a sanitizer build only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace fs = std::filesystem;

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr long long kFramesPerMinute = 60 * 60;
constexpr int kMaxBootFrames = 60 * 60;
constexpr int kSettleMinFrames = 30, kSettleStableFrames = 15, kSettleMaxFrames = 600;

// The live heap: what the program has allocated and not freed.
std::size_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

// A line of /proc/self/status in kB (VmRSS, VmHWM).
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

bool LevelIsUp(game::GameSession& session) {
  engine::Scene* active = session.World().Scenes().GetActiveScene();
  return active && active->BuildIndex() > 1;
}

// What identifies one write of the save: each goes through a temporary renamed over it.
struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  off_t size = -1;
  bool operator==(const FileStamp& o) const {
    return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};
std::optional<FileStamp> Stamp(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_ino, st.st_mtim, st.st_size};
}

// Loads `base64Text` as settings.data in a second engine; empty when it gives back `document`
// with no error line, else what differs.
std::string ReloadDiffers(const std::string& base64Text, const std::string& document) {
  engine::Engine* caller = engine::Engine::TryCurrent();
  std::string problem;
  {
    auto disk = std::make_shared<engine::MemoryFileSystem>();
    std::string error;
    disk->CreateDirectories("/save", error);
    disk->Write("/save/settings.data", base64Text, error);
    engine::Engine second;
    engine::Files::Get(second).SetFileSystem(disk);
    engine::Files::Get(second).SetPersistentDataPath("/save");
    engine::LogCapture log;
    const std::string reloaded = game::SaveFile::Instance(second).ToJsonText();
    for (const engine::LogEntry& e : log.Entries())
      if (e.level == engine::LogLevel::Error) problem += "logged: " + e.message + "\n";
    if (reloaded != document) problem += "reloaded as another document:\n" + reloaded + "\nwritten:\n" + document;
  }
  if (caller) caller->MakeCurrent();
  return problem;
}

struct Soak {
  double minutes = 60;
  double restartEvery = 9;  // game minutes between quits
  std::uint32_t seed = 1;

  // Figures.
  int finishes = 0, restarts = 0, savesChecked = 0;
  std::vector<std::size_t> heapAtNewGame, objectsAtNewGame;  // at the level's first frame of each game
  long peakKb = 0;
  std::vector<std::string> failures;
};

// One game of the run: its session and the input the bot pushes.
struct Game {
  std::unique_ptr<game::GameSession> session;
  std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
};

::testing::AssertionResult Boot(Game& g, const fs::path& data, std::uint32_t seed) {
  g.session = std::make_unique<game::GameSession>(game::SessionOptions{data, {}, seed});
  g.session->World().MakeCurrent();
  engine::Input::Set(g.input);
  if (!g.session->Start()) return ::testing::AssertionFailure() << g.session->Error();
  for (int f = 0; f < kMaxBootFrames; ++f) {
    if (!g.session->Step(kFrameStep)) return ::testing::AssertionFailure() << g.session->Error();
    if (LevelIsUp(*g.session)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no level scene became active";
}

// Steps a restored game until its digest holds still, and gives that digest.
std::string Settled(game::GameSession& session, std::string& failure) {
  std::string last = game::WorldDigest(session.World());
  int stable = 0;
  for (int f = 1; f <= kSettleMaxFrames; ++f) {
    if (!session.Step(kFrameStep)) {
      failure = session.Error();
      return last;
    }
    std::string now = game::WorldDigest(session.World());
    stable = now == last ? stable + 1 : 0;
    last = std::move(now);
    if (f >= kSettleMinFrames && stable >= kSettleStableFrames) return last;
  }
  failure = "the restored game did not settle";
  return last;
}

void Play(Soak& soak) {
  tests::TempFolder folder("soak");
  const fs::path data = folder.root / "data";
  const fs::path saveFile = data / "settings.data";
  engine::LogCapture log;
  Game g;
  ASSERT_TRUE(Boot(g, data, soak.seed));
  bot::BotPlayer bot;
  std::optional<FileStamp> lastSave = Stamp(saveFile);
  bool wasUp = true, newGame = true;
  const long long frames = static_cast<long long>(soak.minutes * kFramesPerMinute);
  const long long restartFrames = static_cast<long long>(soak.restartEvery * kFramesPerMinute);

  for (long long f = 1; f <= frames; ++f) {
    g.session->World().MakeCurrent();
    bot.Update();
    g.input->SetJoystick(bot.Stick());
    ASSERT_TRUE(g.session->Step(kFrameStep)) << "game minute " << f / kFramesPerMinute << ": " << g.session->Error();

    // A new game: the first frame of a level after the boot (the run's start, or a finish).
    const bool up = LevelIsUp(*g.session);
    if (up && !wasUp) {
      ++soak.finishes;
      newGame = true;
    }
    wasUp = up;
    if (newGame && up) {
      soak.heapAtNewGame.push_back(HeapBytes());
      soak.objectsAtNewGame.push_back(g.session->World().ObjectCount());
      newGame = false;
    }

    // Every save the game writes loads again to the document written.
    if (const auto stamp = Stamp(saveFile); stamp && !(lastSave && *stamp == *lastSave)) {
      lastSave = stamp;
      std::ifstream in(saveFile, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const auto document = engine::Base64::Decode(bytes.str());
      ++soak.savesChecked;
      if (!document)
        soak.failures.push_back("minute " + std::to_string(f / kFramesPerMinute) + ": the save is not Base64");
      else if (std::string why = ReloadDiffers(bytes.str(), *document); !why.empty())
        soak.failures.push_back("minute " + std::to_string(f / kFramesPerMinute) + ": " + why);
    }

    if (f % kFramesPerMinute == 0) soak.peakKb = std::max(soak.peakKb, StatusKb("VmHWM"));
    // The log is read and emptied each frame, so the lines of a long run are not kept.
    for (const engine::LogEntry& e : log.Entries())
      if (e.level == engine::LogLevel::Error)
        soak.failures.push_back("minute " + std::to_string(f / kFramesPerMinute) + " logged: " + e.message);
    log.Clear();

    // A quit (the save written as a closed window writes it) and a new game from the disk, whose
    // world must be the one that quit. Not during a boot: the digest reads a running level.
    if (f % restartFrames == 0 && up && f < frames) {
      g.session->World().SetAppFocus(false);
      const std::string before = game::WorldDigest(g.session->World());
      bot.Forget();
      g = Game{};
      ASSERT_TRUE(Boot(g, data, soak.seed));
      std::string failure;
      const std::string after = Settled(*g.session, failure);
      ++soak.restarts;
      if (!failure.empty() || after != before)
        soak.failures.push_back("restart at minute " + std::to_string(f / kFramesPerMinute) + ": " +
                                (failure.empty() ? game::DigestDiff(before, after) : failure));
      lastSave = Stamp(saveFile);  // the restart's own writes were checked by the restart
    }
    if (soak.failures.size() > 20) break;
  }
}

std::string Figures(const Soak& soak) {
  std::ostringstream out;
  out << "soak: " << soak.minutes << " game minutes (seed " << soak.seed << "): " << soak.finishes << " finishes, "
      << soak.restarts << " restarts, " << soak.savesChecked << " saves reloaded; peak memory " << soak.peakKb / 1024
      << " MB\n";
  for (std::size_t i = 0; i < soak.heapAtNewGame.size(); ++i)
    out << "  game " << i + 1 << " starts with " << soak.objectsAtNewGame[i] << " objects, live heap "
        << soak.heapAtNewGame[i] / 1024 << " kB\n";
  return out.str();
}

// Keeps the bot game's own log lines off the console: warnings and errors still show.
struct QuietLog {
  QuietLog() { engine::Log::SetConsoleLevel(engine::LogLevel::Warning); }
  ~QuietLog() { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }
};

}  // namespace

TEST(Soak, TheBotPlaysThroughFinishesAndRestartsWithFlatMemoryAndReloadableSaves) {
  QuietLog quiet;
  Soak soak;
  if (const char* minutes = std::getenv("MAGICSCHOOL_SOAK_MINUTES")) soak.minutes = std::atof(minutes);
  const auto start = std::chrono::steady_clock::now();
  Play(soak);
  if (HasFatalFailure()) return;
  std::printf("%s  %.0f s of wall time\n", Figures(soak).c_str(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

  std::string failures;
  for (std::size_t i = 0; i < soak.failures.size() && i < 10; ++i) failures += soak.failures[i] + "\n";
  EXPECT_TRUE(soak.failures.empty()) << soak.failures.size() << " failures, the first:\n" << failures;
  EXPECT_GE(soak.finishes, static_cast<int>(soak.minutes / 60)) << "the bot finishes a game within each hour";
  EXPECT_GE(soak.restarts, static_cast<int>(soak.minutes / soak.restartEvery) - 2);
  // Every game starts as the first did, and a finished game leaves nothing behind: the heap at a
  // new game's start is within a few MB (the sanitizer's and the allocator's own caches) of the
  // first's.
  for (std::size_t i = 1; i < soak.heapAtNewGame.size(); ++i) {
    EXPECT_EQ(soak.objectsAtNewGame[i], soak.objectsAtNewGame[0]) << "game " << i + 1 << "\n" << Figures(soak);
    EXPECT_LE(soak.heapAtNewGame[i], soak.heapAtNewGame[0] + 8u * 1024 * 1024) << "game " << i + 1 << "\n"
                                                                               << Figures(soak);
  }
}
