/*
 * These tests run whole game sessions on a temporary copy of the shipped content, and also check
 * how shared command line flags are parsed. A session is built from the copy's options, started
 * once and then stepped frame by frame until the level is up or an error stops it. Tests of broken
 * content overwrite a file in the copy before the session exists, so the shipped files stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 3600 frames, which is 60 seconds of game time at kFrame, so a boot that hangs ends the test
// instead of blocking it.
constexpr int kLongestBoot = 60 * 60;

// A copy of the shipped content and a data folder, in a fresh temporary folder.
struct ContentCopy : tests::TempFolder {
  // The base class comes first, so `root` is ready when the copy starts. Only "content" is created
  // here; nothing is put at "data", which lets a test place something else there.
  ContentCopy() : tests::TempFolder("session") {
    fs::copy(engine::ContentLoader::DefaultRoot(), root / "content", fs::copy_options::recursive);
  }
  // This replaces the whole file. The stream is a temporary that closes at the end of the
  // statement, so the text is written out before a session reads it.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(root / "content" / file) << text; }
  game::SessionOptions Options() const { return {root / "data", root / "content", 1, 0.0f}; }
};

// Steps until the session stops or the level is up; the frame it stopped at, or -1.
int RunBoot(game::GameSession& session) {
  for (int frame = 1; frame <= kLongestBoot; ++frame) {
    if (!session.Step(kFrame)) return frame;
    engine::Scene* active = session.World().Scenes().GetActiveScene();
    // Scenes with build index 0 or 1 count as part of the boot, and there may be no active scene
    // yet.
    if (active && active->BuildIndex() > 1) return -1;
  }
  // Running out of frames gives the same -1 as reaching the level, so a caller that needs the
  // level must also check the active scene.
  return -1;
}

}  // namespace

TEST(GameSession, ShippedContentBootsIntoTheLevelWithoutContentErrors) {
  engine::LogCapture log;
  ContentCopy content;
  game::GameSession session(content.Options());
  ASSERT_TRUE(session.Start()) << session.Error();
  EXPECT_EQ(RunBoot(session), -1) << session.Error();
  EXPECT_EQ(session.World().Scenes().GetActiveScene()->Name(), "Campus");
  // Two more seconds of play catch errors that appear only once the level is running.
  for (int f = 0; f < 120; ++f) ASSERT_TRUE(session.Step(kFrame)) << session.Error();
  EXPECT_TRUE(session.Error().empty());
}

// Each broken file reaches the session during the boot, with the file named in the message.
TEST(GameSession, AContentErrorInTheLevelOrWhatItNamesStopsTheSession) {
  struct Case {
    const char* label;
    const char* file;
    const char* text;
    const char* says;
  };
  // The first two cases break the level scene itself. The last two leave it intact and break an
  // asset or a template it uses, so the error has to travel up from there.
  const Case cases[] = {
      {"level scene not JSON", "scenes/Campus.json", R"({"objects": [)", "Campus.json"},
      {"unknown component field", "scenes/Campus.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Sounds", "fields": {"_volume": 1}}]}]})", "_volume"},
      {"a data asset the level names", "assets/StudentsManagerSettings.json",
       R"({"type": "StudentsManagerSettingsSO", "fields": {"_noSuchField": 3}})", "StudentsManagerSettings.json"},
      {"a template the level names", "templates/Student.json",
       R"({"name": "Student", "components": [{"type": "NoSuchComponent"}]})", "Student.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture log;
    // A fresh copy for each case keeps one broken file from affecting the next.
    ContentCopy content;
    content.Write(c.file, c.text);
    game::GameSession session(content.Options());
    // Start still succeeds with broken content; the error comes up only while stepping, as a frame
    // number above 0.
    ASSERT_TRUE(session.Start()) << session.Error();
    EXPECT_GT(RunBoot(session), 0) << "the session ran on";
    EXPECT_NE(session.Error().find(c.says), std::string::npos) << session.Error();
    EXPECT_FALSE(session.Step(kFrame)) << "a stopped session stays stopped";
  }
}

TEST(GameSession, RefusesADataFolderThatIsAFile) {
  engine::LogCapture log;
  ContentCopy content;
  // Options names this same path as the data folder, so the session finds a plain file there.
  std::ofstream(content.root / "data") << "not a folder";
  game::GameSession session(content.Options());
  EXPECT_FALSE(session.Start());
  EXPECT_NE(session.Error().find("cannot use data folder"), std::string::npos) << session.Error();
}

TEST(GameSession, SharedFlagsAreReadForEitherHost) {
  struct Case {
    std::vector<std::string> args;
    game::FlagParse result;
    const char* says;  // the error, for Invalid
  };
  // The pairs sit on the limits: 4294967295 is the largest 32-bit unsigned value and the next
  // number is refused. 1e39 is beyond the float range of about 3.4e38, and "nan" is refused
  // although it can be read as a float. An unknown flag is reported as NotShared, not as an error.
  const Case cases[] = {
      {{"--data-dir", "d"}, game::FlagParse::Taken, ""},
      {{"--seed", "4294967295"}, game::FlagParse::Taken, ""},
      {{"--sdk-delay", "2.5"}, game::FlagParse::Taken, ""},
      {{"--minutes", "3"}, game::FlagParse::NotShared, ""},
      {{"--data-dir"}, game::FlagParse::Invalid, "--data-dir needs a folder"},
      {{"--seed", "4294967296"}, game::FlagParse::Invalid, "--seed needs"},
      {{"--sdk-delay", "1e39"}, game::FlagParse::Invalid, "--sdk-delay needs"},
      {{"--sdk-delay", "nan"}, game::FlagParse::Invalid, "--sdk-delay needs"},
  };
  for (const Case& c : cases) {
    game::SessionOptions options;
    std::string error;
    std::size_t i = 0;
    EXPECT_EQ(game::ParseSessionFlag(c.args, i, options, error), c.result) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    if (c.result == game::FlagParse::Taken) {
      // The index starts on the flag at 0 and ends on its value at 1, so one more step takes a
      // caller to the next flag.
      EXPECT_EQ(i, 1u) << "moved past the value";
    }
  }
}
