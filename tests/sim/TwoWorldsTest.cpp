// Two games in one process, on one thread, share nothing. Each has its own data folder, seed and
// bot; they are stepped in turn, and before each step the OTHER engine is made current on purpose
// (a step makes its own engine current; the components find their world through their objects).
// The second game must end exactly as it ends when it runs alone: its save and its world digest.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"
#include "game/Save/WorldDigest.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
// The boot and two minutes of play: enough for the bot to admit students, collect and buy.
constexpr int kFrames = 60 * 60 * 2 + 600;

struct TempFolder : tests::TempFolder {
  TempFolder() : tests::TempFolder("worlds") {}
};

// One game with its bot, its input and its data folder.
struct Game {
  std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
  game::GameSession session;
  bot::BotPlayer bot;

  Game(const fs::path& data, std::uint32_t seed) : session({data, {}, seed}) {
    session.World().MakeCurrent();  // the host chooses the engine for the services it plugs in
    engine::Input::Set(input);
  }

  // The bot reads its own world (as the hosts run it); the step then runs with `other` current.
  ::testing::AssertionResult Frame(Game* other) {
    session.World().MakeCurrent();
    bot.Update();
    input->SetJoystick(bot.Stick());
    if (other) other->session.World().MakeCurrent();
    if (!session.Step(kFrameStep)) return ::testing::AssertionFailure() << session.Error();
    return ::testing::AssertionSuccess();
  }

  // What the game keeps: the save as written now, and the digest of the live world.
  std::string Outcome() {
    engine::Engine& world = session.World();
    game::SaveFile& save = game::SaveFile::Instance(world);
    return save.ToJsonText() + "\n" + game::WorldDigest(world);
  }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PlayAlone(const fs::path& data, std::uint32_t seed) {
  Game g(data, seed);
  EXPECT_TRUE(g.session.Start()) << g.session.Error();
  for (int f = 0; f < kFrames; ++f) {
    auto ok = g.Frame(nullptr);
    if (!ok) {
      ADD_FAILURE() << "frame " << f << ": " << ok.message();
      break;
    }
  }
  return g.Outcome();
}

}  // namespace

TEST(TwoWorlds, TwoGamesSteppedInTurnOnOneThreadEachEndAsItWouldAlone) {
  engine::LogCapture log;
  TempFolder folder;
  const std::string alone = PlayAlone(folder.root / "alone", 2);

  std::string second, first;
  {
    Game a(folder.root / "a", 7);
    Game b(folder.root / "b", 2);
    ASSERT_TRUE(a.session.Start()) << a.session.Error();
    ASSERT_TRUE(b.session.Start()) << b.session.Error();
    for (int f = 0; f < kFrames; ++f) {
      ASSERT_TRUE(a.Frame(&b)) << "frame " << f;
      ASSERT_TRUE(b.Frame(&a)) << "frame " << f;
    }
    first = a.Outcome();
    second = b.Outcome();
    // A save written with the other engine current goes to its own world's folder.
    a.session.World().MakeCurrent();
    const std::string aFile = ReadFile(folder.root / "a" / "settings.data");
    game::SaveFile& bSave = game::SaveFile::Instance(b.session.World());
    ASSERT_TRUE(bSave.SaveToDefaultPath());
    EXPECT_EQ(ReadFile(folder.root / "a" / "settings.data"), aFile);
    EXPECT_EQ(engine::Base64::Decode(ReadFile(folder.root / "b" / "settings.data")).value_or(""), bSave.ToJsonText());
  }
  EXPECT_NE(first, second) << "the two seeds played alike: the comparison shows nothing";
  EXPECT_TRUE(second == alone) << "what differs from the game played alone:\n" << game::DigestDiff(alone, second);
}
