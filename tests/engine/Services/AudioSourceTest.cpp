/*
 * Checks that AudioSource turns its settings and calls into the right device calls, and how long
 * it counts as playing. The fixture installs a recording device, so tests read back the calls in
 * the order they were sent. The last test leaves that fixture aside and installs the real content,
 * to see which clip names are reported as missing.
 */
#include <gtest/gtest.h>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

struct ServicesAudio : ::testing::Test {
  Engine engine;
  RecordingAudioDevice& device = RecordingAudioDevice::Install();
  // The object is inactive while the JSON loads, so play-on-awake sees the loaded clip and flags
  // once it is activated.
  AudioSource& MakeSource(const char* json = "{}") {
    GameObject& go = engine.CreateGameObject("Sounds");
    go.SetActive(false);
    AudioSource& s = go.AddComponent<AudioSource>();
    EXPECT_EQ(testsupport::LoadFields(s, json), "");
    go.SetActive(true);
    return s;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine.Step(1 / 60.0f);
  }
};

}  // namespace

TEST_F(ServicesAudio, SourceForwardsPlaysWithItsVolumePitchAndId) {
  AudioSource& s = MakeSource(R"({"_clip": "music", "_volume": 0.5, "_loop": true})");
  const auto id = s.GetInstanceID();
  // Nothing is playing yet, so this sends no call of its own; the pitch travels with the Play
  // below, which keeps the total at four calls.
  s.SetPitch(1.1f);
  s.Play();
  s.PlayOneShot("coin", 0.5f);
  s.SetPitch(1.15f);  // while playing: the device hears the change
  s.Stop();

  const auto& c = device.Calls();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].kind, AudioCall::Kind::Play);
  EXPECT_EQ(c[0].clip, "music");
  EXPECT_TRUE(c[0].loop);
  EXPECT_FLOAT_EQ(c[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(c[0].pitch, 1.1f);
  EXPECT_EQ(c[0].sourceId, id);
  EXPECT_EQ(c[1].kind, AudioCall::Kind::PlayOneShot);
  EXPECT_EQ(c[1].clip, "coin");
  EXPECT_FLOAT_EQ(c[1].volume, 0.25f);  // source volume × scale
  EXPECT_FLOAT_EQ(c[1].pitch, 1.1f);
  EXPECT_EQ(c[2].kind, AudioCall::Kind::SetParameters);
  EXPECT_FLOAT_EQ(c[2].pitch, 1.15f);
  EXPECT_EQ(c[3].kind, AudioCall::Kind::Stop);
  EXPECT_EQ(c[3].sourceId, id);
  EXPECT_FALSE(s.IsPlaying());
}

// A 2 s clip at pitch 2 lasts 1 s: it still plays after 0.9 s and has ended by 1.1 s.
TEST_F(ServicesAudio, MainClipPlaysForItsLengthOverPitchOnRealTime) {
  device.SetClipLength("chatter", 2.0f);
  AudioSource& s = MakeSource(R"({"_clip": "chatter", "_pitch": 2})");
  EXPECT_FLOAT_EQ(device.ClipLength("chatter"), 2.0f);
  // A clip with no length set counts as 1 s long.
  EXPECT_FLOAT_EQ(device.ClipLength("unlisted"), 1.0f);
  Time::SetTimeScale(0);  // sound runs on real time
  s.Play();
  Seconds(0.9f);
  EXPECT_TRUE(s.IsPlaying());
  Seconds(0.2f);
  EXPECT_FALSE(s.IsPlaying());

  s.PlayOneShot("coin");  // one-shots are not the main clip
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(ServicesAudio, PlayOnAwakeStartsAndDisablingStops) {
  AudioSource& s = MakeSource(R"({"_clip": "ambience", "_loop": true, "_playOnAwake": true})");
  ASSERT_EQ(device.CallsOf(AudioCall::Kind::Play).size(), 1u);
  // Well past the 1 s default length, so only the loop can keep it playing.
  Seconds(3);
  EXPECT_TRUE(s.IsPlaying());
  s.GetGameObject().SetActive(false);
  EXPECT_EQ(device.CallsOf(AudioCall::Kind::Stop).size(), 1u);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(ServicesAudio, PlayWithoutAClipWarnsAndSendsNothing) {
  AudioSource& s = MakeSource();
  LogCapture log;
  s.Play();
  s.PlayOneShot("");
  // One warning for Play with no clip set and one for the empty one-shot name.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(device.Calls().empty());
}

// Headless as on the desktop: a clip with no sound file in the content is reported once per name
// in each engine, however often it is played; clips that exist say nothing.
TEST(ServicesAudioDevice, AMissingClipIsReportedOncePerNameInEachEngine) {
  // Opened outside the loop so that it gathers the warnings of both engines.
  LogCapture log;
  // Each name is played three times in each run, so a count of 2 below means one report per
  // engine: repeats are silent, and a new engine reports again.
  for (int run = 0; run < 2; ++run) {
    Engine engine;
    ASSERT_TRUE(InstallContent(engine, ContentLoader::DefaultRoot()));
    AudioSource& source = engine.CreateGameObject("Sounds").AddComponent<AudioSource>();
    for (int i = 0; i < 3; ++i) {
      source.PlayOneShot("coin");
      source.PlayOneShot("nope");
      source.SetClip("gone");
      source.Play();
    }
  }
  // Counts only warnings whose message contains the given text.
  auto warnings = [&](const std::string& part) {
    int n = 0;
    for (const LogEntry& e : log.Entries())
      n += e.level == LogLevel::Warning && e.message.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(warnings("clip 'nope' cannot be played"), 2);
  EXPECT_EQ(warnings("clip 'gone' cannot be played"), 2);
  EXPECT_EQ(warnings("'coin'"), 0);
  // Two missing names in two engines make 4, so nothing else may have warned, the content install
  // included.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}
