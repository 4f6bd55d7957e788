#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Image.h"
#include "game/Save/SaveFile.h"
#include "game/Sound/Music.h"
#include "tests/game/Support/SceneText.h"

using engine::AudioCall;

namespace {

constexpr float kFrame = 1 / 60.0f;

// The level's music playing on its own and the HUD's settings button, in a game that can be
// closed and started again on the same disk.
struct MusicTest : ::testing::Test {
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  std::unique_ptr<engine::Engine> engine;
  engine::RecordingAudioDevice* audio = nullptr;
  engine::LogCapture log;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/save", error);
  }
  void Start() {
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    audio = &engine::RecordingAudioDevice::Install();
    testsupport::LoadSceneText(*engine, R"({"objects": [
      {"id": "settings", "name": "Settings", "components": [{"type": "RectTransform"},
        {"type": "Image", "fields": {"_color": "#7B4FC9"}}, {"type": "Button"}]},
      {"id": "music", "name": "Music", "components": [
        {"type": "AudioSource", "fields": {"_clip": "theme", "_loop": true, "_volume": 0.4, "_playOnAwake": true}},
        {"type": "Music", "fields": {"_audioSource": "music", "_settingsButton": "settings"}}]}]})");
    for (int i = 0; i < 3; ++i) engine->Step(kFrame);
  }
  void Press() {
    testsupport::FindComponent<engine::Button>(*engine, "Settings")->OnClick.Invoke();
    engine->Step(kFrame);
  }
  engine::AudioSource& Source() { return *testsupport::FindComponent<engine::AudioSource>(*engine, "Music"); }
  game::Music& Music() { return *testsupport::FindComponent<game::Music>(*engine, "Music"); }
  bool ButtonGrey() {
    const engine::Color c = testsupport::FindComponent<engine::Image>(*engine, "Settings")->GetColor();
    return c.r == c.g;
  }
  std::string SavedText() {
    std::string error;
    auto raw = disk->Read("/save/settings.data", error);
    return raw ? engine::Base64::Decode(*raw).value_or("") : "";
  }
};

}  // namespace

// The button mutes the playing music and unmutes it where it got to: the track is never started
// again, only its volume goes to 0 and back; the button shows grey while muted.
TEST_F(MusicTest, TheButtonMutesAndUnmutesWithoutRestarting) {
  Start();
  ASSERT_TRUE(Source().IsPlaying());
  const auto plays = audio->CallsOf(AudioCall::Kind::Play).size();
  Press();
  EXPECT_TRUE(Music().IsMuted());
  EXPECT_TRUE(Source().IsPlaying());
  EXPECT_EQ(audio->CallsOf(AudioCall::Kind::SetParameters).back().volume, 0.0f);
  EXPECT_TRUE(ButtonGrey());
  Press();
  EXPECT_FALSE(Music().IsMuted());
  EXPECT_FLOAT_EQ(audio->CallsOf(AudioCall::Kind::SetParameters).back().volume, 0.4f);
  EXPECT_FALSE(ButtonGrey());
  EXPECT_EQ(audio->CallsOf(AudioCall::Kind::Play).size(), plays) << "the music was started again";
}

// The mute is the player's setting: a game started again on the same disk begins muted (its
// music silent from the first frame, the button grey), and unmuted once the player unmutes.
TEST_F(MusicTest, TheMuteHoldsAcrossARestart) {
  Start();
  Press();
  EXPECT_NE(SavedText().find("\"musicMuted\": true"), std::string::npos) << SavedText();
  Start();
  EXPECT_TRUE(Music().IsMuted());
  EXPECT_EQ(Source().Volume(), 0.0f);
  // What the device plays the music at once the first frame is over.
  float heard = -1;
  for (const AudioCall& call : audio->Calls())
    if (call.time <= kFrame && (call.kind == AudioCall::Kind::Play || call.kind == AudioCall::Kind::SetParameters))
      heard = call.volume;
  EXPECT_EQ(heard, 0.0f) << "muted from its first frame";
  EXPECT_TRUE(ButtonGrey());
  Press();
  Start();
  EXPECT_FALSE(Music().IsMuted());
  EXPECT_FLOAT_EQ(Source().Volume(), 0.4f);
  EXPECT_EQ(SavedText().find("musicMuted"), std::string::npos) << "unmuted, the file is as it always was";
}

// A save written before the setting existed loads whole, with the music on.
TEST_F(MusicTest, AnOlderSaveLoadsWithTheMusicOn) {
  std::string error;
  ASSERT_TRUE(disk->Write("/save/settings.data",
                          engine::Base64::Encode(R"({"level": 0, "adsData": null, "playMinutes": 3, "playTimer": 0,
                              "checkPoint": 0, "levelData": [{"Money": 77}]})"),
                          error));
  Start();
  EXPECT_FALSE(Music().IsMuted());
  EXPECT_FLOAT_EQ(Source().Volume(), 0.4f);
  EXPECT_EQ(game::SaveFile::Instance().money(), 77);
  EXPECT_EQ(game::SaveFile::Instance().playMinutes, 3);
}
