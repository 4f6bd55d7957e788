/*
 * Checks the static sound calls against a recording audio device, so what would be heard is read
 * back as a list of calls. One scene holds the sound table with its shared source and a separate
 * music object. Play finds its table through the live Sounds instance, which is why the calls need
 * a loaded scene and go quiet once that object is destroyed. Tests clear the recording where
 * earlier calls would confuse the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "game/Sound/Music.h"
#include "game/Sound/Sounds.h"
#include "tests/game/Support/SceneText.h"

using engine::AudioCall;
using game::Sounds;
using game::SoundType;

namespace {

struct SoundsTest : ::testing::Test {
  engine::Engine engine;
  // Installed while the fixture is constructed, so the device is in place before SetUp loads the
  // scene with its audio sources.
  engine::RecordingAudioDevice& audio = engine::RecordingAudioDevice::Install();
  engine::LogCapture log;

  void SetUp() override {
    testsupport::LoadSceneText(engine, R"({"objects": [
      {"id": "sfx", "name": "Sounds", "components": [{"type": "AudioSource"}, {"type": "Sounds", "fields": {
        "_audioSource": "sfx", "_data": [
          {"Type": "Drop", "Clip": "drop", "Volume": 0.8},
          {"Type": "Take", "Clip": "take", "Volume": 0.5},
          {"Type": "Take", "Clip": "take_again"},
          {"Type": "Buy", "Clip": ""},
          {"Type": "LevelUp", "Clip": "level_up"}]}}]},
      {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "fields": {"_clip": "theme", "_loop": true}},
        {"type": "Music", "fields": {"_audioSource": "music"}}]}]})");
    ASSERT_NE(Sounds::Instance(), nullptr);
  }
  // Returns nothing when no one-shot was recorded since the last clear, which lets a test tell
  // silence from a wrong clip.
  std::optional<AudioCall> LastOneShot() const {
    auto shots = audio.CallsOf(AudioCall::Kind::PlayOneShot);
    if (shots.empty()) return std::nullopt;
    return shots.back();
  }
};

}  // namespace

TEST_F(SoundsTest, PlaysTheFirstRowOfATypeAtItsVolume) {
  struct Case {
    SoundType type;
    const char* clip;  // null: nothing plays
    float volume;
  };
  // Take has two rows and must use the first, at 0.5. LevelUp gives no volume and plays at 1. Buy
  // has a row and GoldenBaby has none, yet both stay silent.
  const Case cases[] = {{SoundType::Drop, "drop", 0.8f},     {SoundType::Take, "take", 0.5f},
                        {SoundType::LevelUp, "level_up", 1}, {SoundType::Buy, nullptr, 0},
                        {SoundType::GoldenBaby, nullptr, 0}, {SoundType::None, nullptr, 0}};
  for (const Case& c : cases) {
    audio.Clear();
    Sounds::Play(c.type);
    auto shot = LastOneShot();
    if (!c.clip) {
      EXPECT_FALSE(shot) << static_cast<int>(c.type);
      continue;
    }
    ASSERT_TRUE(shot) << c.clip;
    EXPECT_EQ(shot->clip, c.clip);
    EXPECT_FLOAT_EQ(shot->volume, c.volume);
    EXPECT_FLOAT_EQ(shot->pitch, 1.0f);
  }
  // Kinds that play nothing are a normal case and must not fill the log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SoundsTest, PitchStepsStayOnTheSharedSource) {
  // The pitch rises by 0.05 a step, from 1 to 1 + 9 / 20 = 1.45, and the last value stays on the
  // source.
  for (int i = 0; i < 10; ++i) Sounds::Play(SoundType::Drop, 1 + i / 20.0f);
  auto shots = audio.CallsOf(AudioCall::Kind::PlayOneShot);
  ASSERT_EQ(shots.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(shots[static_cast<std::size_t>(i)].pitch, 1 + i / 20.0f);
  auto* source = testsupport::FindComponent<engine::AudioSource>(engine, "Sounds");
  EXPECT_FLOAT_EQ(source->Pitch(), 1.45f);  // until the next play sets another
  // A clip played by name needs no row in the table; the pitch and the volume come from the call.
  Sounds::Play("coin", 1.0f, 0.25f);
  EXPECT_FLOAT_EQ(source->Pitch(), 1.0f);
  EXPECT_EQ(LastOneShot()->clip, "coin");
  EXPECT_FLOAT_EQ(LastOneShot()->volume, 0.25f);
}

TEST_F(SoundsTest, NothingPlaysOnceTheLevelsSoundsAreGone) {
  engine.Destroy(testsupport::FindObject(engine, "Sounds"));
  // Destroy is only a request, so a frame has to pass before the instance is gone.
  engine.Step(1 / 60.0f);
  EXPECT_EQ(Sounds::Instance(), nullptr);
  // Drops whatever the removal itself sent to the device, so the check below sees only the two
  // Play calls.
  audio.Clear();
  Sounds::Play(SoundType::Drop);
  Sounds::Play("drop");
  EXPECT_TRUE(audio.Calls().empty());
}

TEST_F(SoundsTest, MusicStartsFromTheSettingsButtonAndSourcesStop) {
  auto* music = testsupport::FindComponent<game::Music>(engine, "Music");
  auto* source = testsupport::FindComponent<engine::AudioSource>(engine, "Music");
  // This scene gives Music no settings button, so the handler is called directly.
  music->OnMusicSettingButtonClicked();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(audio.CallsOf(AudioCall::Kind::Play).back().clip, "theme");
  Sounds::Stop(source);
  EXPECT_FALSE(source->IsPlaying());
  // The cast selects the overload for a source, as Play also takes a type or a clip name.
  Sounds::Play(static_cast<engine::AudioSource*>(nullptr));  // harmless
}
